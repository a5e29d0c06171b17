/*
 * Looks up one field of a dBASE table for a list of record numbers and returns the values in the
 * order of that list.
 */
#include "ShapeLabels.h"

#include "DBFRead.h"

std::vector<ShapeLabelText> ReadShapeLabels(const std::string& dbfPath, int field,
                                            const CArray<int, int>& recordNumbers) {
    std::vector<ShapeLabelText> labels;
    CDBFRead table;
    if (!table.Open(dbfPath.c_str(), 1)) return labels;
    const bool fieldOk = field >= 0 && field < table.GetNumFields();
    // Sizing up front keeps labels[i] paired with recordNumbers[i]; an invalid field, bad row or
    // null data leaves a default entry.
    labels.resize(size_t(recordNumbers.GetSize()));
    for (INT_PTR i = 0; i < recordNumbers.GetSize(); ++i) {
        const int row = recordNumbers[i];
        if (!fieldOk || row < 0 || row >= table.NumRecord()) continue;
        const auto* data = static_cast<const char*>(table.GetRecordData(row, field));
        if (!data) continue;
        labels[size_t(i)] = {std::string(data, size_t(table.GetFieldLength(field))), table.GetFieldType(field)};
    }
    return labels;
}
