#include "Dravin/DravinGeneric/nci/WriteBnciToDisk.h"

#include "platform/host/sdk/Operations.h"

bool WriteBnciToDisk(nci_bin const& record)
{
    bool written = false;
    BnciFile& file = Cnc::Globals::Database::NciBinFileClass();
    // Most records come stamped already: a whole record is only copied to stamp it.
    if (record.op_idn == cur_op.op_idn)
    {
        bnci_write_to_disk(file, record, written);
        return written;
    }
    nci_bin stamped = record;
    stamped.op_idn = cur_op.op_idn;
    bnci_write_to_disk(file, stamped, written);
    return written;
}
