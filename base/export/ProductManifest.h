#pragma once
// The content manifest of a product folder: an XML file (PRODUCT_CONTENT) listing every file
// below the folder with a fresh identifier, its name, its sub-folder and, on request, its
// MD5 checksum from the outside program md5deep ("Auxiliary Data/md5deep" beside the running
// program, else md5deep on the search path). The tool runs from an argument vector, never
// through a shell, with a time limit per file; when it cannot be found the warning is shown
// once per manifest and the checksums stay empty.
#include "plat/mfc/cstring.h"

// Codes beside the system's error codes of a folder that cannot be listed.
enum SummaryXmlResult {
    kSummaryXmlDone = 0,
    kSummaryXmlPathNotFound = 3,   // the product folder (or a sub-folder) does not exist
    kSummaryXmlAccessDenied = 5,   // a folder cannot be listed
    kSummaryXmlNotWritten = 1117,  // the manifest file cannot be written
};

// folder ends with separator; the manifest is written to folder + separator + fileName.
// withMd5 != 0 computes checksums (otherwise every MD5 holds 32 zeros). 0 written; else the
// code of the first folder that could not be listed (nothing written) or
// kSummaryXmlNotWritten.
int iCreateSummaryXML(CString& folder, CString& fileName, char separator, int withMd5);

// Time limit of one checksum run, in milliseconds.
constexpr unsigned kMd5TimeLimitMs = 10 * 60 * 1000;
