/*
 * Screens NCI move records for values single precision cannot hold: the refusal function tests a
 * record first and, only when that fails, builds the text and posts it, returning true so the
 * caller skips the record.
 */
#include "MCTivu/NciRecordCheck.h"

#include "MCTivu/HostDatabase.h"
#include "platform/host/sdk/Messages.h"

#include <cmath>
#include <limits>

bool NciMoveFinite(nci_bin const& record)
{
    if (record.code != NciCode::FiveAxisMove)
        return true;
    // The negated <= also catches a NaN, because comparing with NaN is false; a plain > would let
    // it pass.
    nci_five_axis const& move = record.u.move;
    // Finite in double is not enough: the part model's mesh and the simulation keep single precision, where
    // a tip of 1e300 becomes an infinity.
    for (double v : {move.tip.x, move.tip.y, move.tip.z, move.axis.x, move.axis.y, move.axis.z, move.feed})
        if (!(std::fabs(v) <= double(std::numeric_limits<float>::max())))
            return false;
    return true;
}

std::wstring NonFiniteNciMessage(int32_t operationId, int64_t index)
{
    std::wstring text = L"Operation " + std::to_wstring(operationId);
    // An unknown operation or an empty comment just drops the bracketed part.
    if (operation const* op = OpList().OpByID(operationId))
        if (std::wstring const comment = ToWide(op->comment); !comment.empty())
            text += L" (" + comment + L")";
    return text + L": NCI record " + std::to_wstring(index) +
           L" has a position, tool axis or feed that is not a number or lies beyond single precision "
           L"(3.4e38); the record is left out.";
}

bool RefuseNonFiniteNci(nci_bin const& record, int32_t operationId, int64_t index)
{
    if (NciMoveFinite(record))
        return false;
    // Passed through %s so that a percent sign in an operation's comment is not read as a format.
    post_warning(L"%s", NonFiniteNciMessage(operationId, index).c_str(), nullptr, false);
    return true;
}
