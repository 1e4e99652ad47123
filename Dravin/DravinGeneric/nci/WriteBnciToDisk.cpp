#include "Dravin/DravinGeneric/nci/WriteBnciToDisk.h"

#include "platform/host/sdk/Operations.h"

bool WriteBnciToDisk(nci_bin const& record)
{
    nci_bin stamped = record;
    stamped.op_idn = cur_op.op_idn;
    bool written = false;
    bnci_write_to_disk(Cnc::Globals::Database::NciBinFileClass(), stamped, written);
    return written;
}
