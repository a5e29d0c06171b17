// In-place read fields of a GTOPO30 tile in a view record.
#include "DemRawRead.h"
#include "Gtopo30.h"

namespace gtopo30 {

bool FillRawRead(CreateViewStruct& v, int mode, const Gtopo30Header& h) {
    return demraw::FillRawRead(v, mode, h.ncols, h.nrows, h.BigEndian());
}

}  // namespace gtopo30
