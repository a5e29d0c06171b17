/*
 * Answers with a value-initialized SheetChoice and leaves the product untouched.
 */
#include "ImportSheetB.h"

SheetChoice RunImportSheet(sentinel::SentinelProduct&) { return {}; }
