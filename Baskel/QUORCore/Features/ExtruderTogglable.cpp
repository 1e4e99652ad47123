#include "Baskel/QUORCore/Features/ExtruderTogglable.h"

#include "Baskel/QUORCore/Params/QUORControllerParams.h"
#include "Baskel/Toolpath/TpInstruction.h"
#include "Tivu/MadeEntities.h"
#include "Tivu/Parallel.h"

#include <array>

namespace
{
void Append(TpMovement& move, std::wstring const& text)
{
    move.AddPostInstruction(std::make_shared<TpComment>(CString(text)));
}

// " S… G4 F…" of a reversing M5.
std::wstring ReversePart(QUORControllerParams const& p)
{
    std::wstring text = L" S";
    text += p.setReverseRPMAtControl ? L"[QUOR_M5_S]" : ExtruderTogglable::FormatCodeNumber(p.ReverseRPM());
    if (p.DelayOnReverse())
        text += L" G4";
    text += L" F";
    text += p.setReverseTimeAtControl ? L"[QUOR_M5_F]" : ExtruderTogglable::FormatCodeNumber(p.ReverseTime());
    return text;
}

// Splits the contour a coast distance before its end and gives the stop code there: 0 when nothing was split,
// 1 when the code reverses the extruder, 2 when it is a plain stop.
int Coast(TpMovementList& moves, QUORControllerParams const& p)
{
    double sum = 0.0;
    for (size_t i = moves.size(); i-- > 0;)
    {
        TpMovement& move = *moves[i];
        sum += move.Geometry().Length();
        if (!(sum > p.CoastDistance()))
            continue;
        VectorEnt const start = move.Geometry().StartPt();
        VectorEnt const end = move.Geometry().EndPt();
        VectorEnt const q = start + (end - start).Normalized() * (sum - p.CoastDistance());
        move.Geometry().SetStartPt(q);
        auto first = std::make_shared<TpLinearMove>(LineEnt(start, q, MadeEntityColor, MadeEntityLevel),
                                                    move.toolVector, move.controllerParams, true);
        first->pathPosition = move.pathPosition;
        first->AddPreInstructions(move.PreInstructions());
        if (move.PreInstructions())
            move.PreInstructions()->clear();
        int state = 2;
        std::wstring text = L"M5";
        if (p.ReverseExtruder() && p.ReverseOnCoast())
        {
            text += ReversePart(p);
            state = 1;
        }
        Append(*first, text);
        moves.insert(moves.begin() + static_cast<std::ptrdiff_t>(i), std::move(first));
        return state;
    }
    return 0;
}

// "M3 …" before a segment; the first of a layer primes longer where the time is set at the controller.
std::wstring StartText(QUORControllerParams const& p, bool firstOfLayer)
{
    std::wstring start = L"M3";
    if (p.DoPrime() || p.DelayOnPrime())
    {
        start += L" S";
        start += p.setPrimeRPMAtControl ? L"[QUOR_M3_S]" : ExtruderTogglable::FormatCodeNumber(p.PrimeRPM());
        if (p.DelayOnPrime())
            start += L" G4";
        start += L" F";
        if (p.setPrimeTimeAtControl)
            start += firstOfLayer ? L"[QUOR_M3_F+QUOR_M3_XF]" : L"[QUOR_M3_F]";
        else
            start += ExtruderTogglable::FormatCodeNumber(p.PrimeTime());
    }
    return start;
}

// "M5 …" after a segment whose coast split gave `state`.
std::wstring StopText(QUORControllerParams const& p, int state)
{
    std::wstring text = L"M5";
    if (p.ReverseExtruder() && !(p.DoCoast() && p.ReverseOnCoast() && state == 1))
        text += ReversePart(p);
    return text;
}
} // namespace

// Every segment of a layer gets the same few texts: one comment object each, made on first use, not one per
// segment (the comments are never changed once made). A layer keeps its own, so no count is shared between
// layers that other threads make and free.
struct ExtruderTogglable::LayerCodes
{
    struct Codes
    {
        std::shared_ptr<TpComment> start[2]; // [firstOfLayer]
        std::shared_ptr<TpComment> stop[2];  // [coast state]
    };
    std::array<Codes, 2> codes; // [the fill settings]
};

std::wstring ExtruderTogglable::FormatCodeNumber(double value)
{
    return TrimmedNumberText(value);
}

void ExtruderTogglable::ToggleExtruder(std::vector<std::shared_ptr<TpLayer>>& layers) const
{
    tivu::ParallelForEach(layers.size(),
                          [&](std::size_t l)
                          {
                              if (layers[l])
                                  ToggleExtruder(*layers[l]);
                          });
}

void ExtruderTogglable::ToggleExtruder(TpLayer& layer) const
{
    LayerCodes codes;
    bool firstOfLayer = true;
    for (auto const& section : layer.Sections())
    {
        if (!section)
            continue;
        for (auto const& segment : section->Segments())
        {
            if (!segment)
                continue;
            QUORControllerParams const* settings =
                segment->passType == PassTypeFlag::fillPass && fillParams ? fillParams : defaultParams;
            if (settings)
                ToggleSegment(*segment, *settings, firstOfLayer, codes);
            firstOfLayer = false;
        }
    }
}

void AddMaterialMCodes(std::vector<std::shared_ptr<TpLayer>>& layers,
                       QUORControllerParams const& passProcessParams)
{
    ExtruderTogglable(&passProcessParams, nullptr).ToggleExtruder(layers);
}

void ExtruderTogglable::ToggleSegment(TpSegment& segment, QUORControllerParams const& p, bool firstOfLayer,
                                      LayerCodes& codes) const
{
    TpMovementList& moves = segment.contourMoves;
    if (moves.empty())
        return;
    int state = p.DoCoast() ? Coast(moves, p) : 0;
    LayerCodes::Codes& made = codes.codes[&p == fillParams && fillParams != defaultParams ? 1 : 0];

    if (state != 2)
    {
        std::shared_ptr<TpComment>& stop = made.stop[state];
        if (!stop)
            stop = std::make_shared<TpComment>(CString(StopText(p, state)));
        moves.back()->AddPostInstruction(stop);
    }

    std::shared_ptr<TpComment>& start = made.start[firstOfLayer ? 1 : 0];
    if (!start)
        start = std::make_shared<TpComment>(CString(StartText(p, firstOfLayer)));
    // A segment made with lead-in length 0 has no lead-in: the code then goes before its first contour move.
    TpMovement& target =
        !segment.leadIns.empty() && segment.leadIns.front() ? *segment.leadIns.front() : *moves.front();
    target.AddPreInstruction(start);
}
