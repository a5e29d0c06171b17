/*
 * Keeps an owned, ordered list of shape snapshots that callers add, read, overwrite and remove by
 * index. Records go in as reduced copies, and a read returns a fresh copy that the caller must
 * delete. Reading an entry also sets where the next add goes, and each insert or removal refreshes
 * the count that the index checks rely on.
 */
#include "ShapeManager.h"
#include <algorithm>

// Name, comment and attributes are not carried over.
ShapeParam* MakeModifyRecord(const ShapeParam& p) {
    if (p.type != TypeCurveLine && p.type != TypeEleptic && p.type != TypeRect) return nullptr;
    auto* r = new ShapeParam(p.type, 1);
    r->deleted = p.deleted;
    r->filled = p.filled;
    r->fillColour = p.fillColour;
    r->created = p.created;
    switch (p.type) {
        case TypeCurveLine: r->SetParameters(p.curve.get()); break;
        case TypeEleptic: r->SetParameters(p.ellipse.get()); break;
        case TypeRect: r->SetParameters(p.rect.get()); break;
    }
    return r;
}

CShapeModifyList::~CShapeModifyList() {
    for (ShapeParam* r : records) delete r;
}

int CShapeModifyList::AddShapeModify(const ShapeParam* p) {
    if (!p) return 0;
    ShapeParam* r = MakeModifyRecord(*p);
    if (!r) return 0;
    // Inserts before the entry last read: with curModify 1 and 3 records, the new one takes index
    // 1 and old 1 and 2 become 2 and 3. The clamp covers a curModify left past the end by
    // removals.
    const size_t at = std::min(static_cast<size_t>(std::max(curModify, 0)), records.size());
    records.insert(records.begin() + static_cast<std::ptrdiff_t>(at), r);
    modifyNumber = static_cast<int>(records.size());
    return 1;
}

ShapeParam* CShapeModifyList::GetShapeModify(int i) {
    if (i < 0 || i >= modifyNumber) return nullptr;
    curModify = i;
    return MakeModifyRecord(*records[static_cast<size_t>(i)]);
}

int CShapeModifyList::ChangeShapeModify(int i, const ShapeParam* p) {
    if (!p) return 0;
    if (i < 0 || i >= modifyNumber) return 0;
    ShapeParam* r = records[static_cast<size_t>(i)];
    switch (p->type) {
        case TypeCurveLine: r->SetParameters(p->curve.get()); break;
        case TypeEleptic: r->SetParameters(p->ellipse.get()); break;
        case TypeRect: r->SetParameters(p->rect.get()); break;
        // An unhandled type counts as success but leaves the record untouched.
        default: return 1;
    }
    r->type = p->type;
    r->filled = p->filled;
    r->fillColour = p->fillColour;
    r->deleted = p->deleted;
    r->reserved = 0;
    return 1;
}

int CShapeModifyList::RemoveShapeModify(int i) {
    if (records.empty()) return 0;
    if (i < 0 || i >= modifyNumber) return 0;
    delete records[static_cast<size_t>(i)];
    records.erase(records.begin() + i);
    modifyNumber = static_cast<int>(records.size());
    return 1;
}
