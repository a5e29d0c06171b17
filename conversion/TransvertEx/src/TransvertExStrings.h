/*
 * Gives names to text ids from two catalogues, whose numbers do not overlap: 1538 to 1663 here,
 * 133 to 315 in Sarcore's. Both enums are unscoped and convert to int, so CheckBinaryDescription
 * can return an id of either in one field.
 */
#pragma once
// String ids of TransvertEx's own table and of the Sarcore texts its formats show.
namespace transvertex {

enum StringId : int {
    kStrToolName = 1538,
    kStrImport = 1539,
    kStrExport = 1540,
    kStrBmpImportError = 1541,
    kStrBinaryName = 1542,
    kStrUser = 1543,
    kStrHeaderTooLong = 1544,
    kStrLineTooLong = 1545,
    kStrSampleTooLong = 1546,
    kStrLineTooShort = 1547,
    kStrSizeMismatch = 1548,
    kStrHelpLanguage = 1553,
    kStrDiskFull = 1663,
};

// Sarcore's catalogue.
enum SarcoreStringId : int {
    // Each value is explicit, so position carries no meaning: 206 stands after 208.
    kSarDataChanged = 133,
    kSarImageSize = 149,
    kSarSubsetSize = 152,
    kSarLineLength = 180,
    kSarPixelSpacing = 181,
    kSarInternalFormat = 190,
    kSarFileOpening = 200,
    kSarFileCreating = 201,
    kSarFileReading = 207,
    kSarFileWriting = 208,
    kSarProjectWriting = 206,
    kSarRegistryWriting = 211,
    kSarDeleteRecord = 241,
    kSarRasterWriting = 249,
    kSarError = 278,
    kSarRed = 313,
    kSarGreen = 314,
    kSarBlue = 315,
};

}  // namespace transvertex
