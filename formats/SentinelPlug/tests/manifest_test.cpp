// The SAFE manifest reader: measurement and annotation pairing, quick-look, hrefs kept inside
// the product folder, pixel types.
#include <gtest/gtest.h>

#include "SafeGenerator.h"
#include "SentinelReader.h"
#include "TempDir.h"

using namespace sentinel;

namespace {

// The three strings go into the XML unescaped, so an ID or href holding a quote, an ampersand or
// an angle bracket would break the manifest around it.
std::string Object(const std::string& id, const std::string& rep, const std::string& href) {
    return "<dataObject ID=\"" + id + "\" repID=\"" + rep +
           "\"><byteStream><fileLocation href=\"" + href + "\"/></byteStream></dataObject>";
}

// An empty string gives a well-formed manifest whose dataObjectSection holds nothing, which the
// test of unusable manifests relies on.
std::string Manifest(const std::string& objects) {
    return "<?xml version=\"1.0\"?><xfdu:XFDU><dataObjectSection>" + objects +
           "</dataObjectSection></xfdu:XFDU>";
}

const char* kAnnotation =
    "<product><imageAnnotation><imageInformation><numberOfSamples>7</numberOfSamples>"
    "<numberOfLines>5</numberOfLines></imageInformation></imageAnnotation></product>";

// The manifest lands in p.SAFE, so relative hrefs resolve against dir.File("p.SAFE/"). A test
// writes its annotation files before calling this, because the returned entries are expected to
// have them loaded already. XML that does not load gives null, hence the ASSERT_TRUE before a test
// looks at the entries.
std::unique_ptr<SafeManifest> Read(const TempDir& dir, const std::string& manifestText) {
    const std::string path = dir.Write("p.SAFE/manifest.safe", manifestText);
    auto doc = LoadXmlFile(path);
    if (!doc) return nullptr;
    return ReadSafeManifestFrom(*doc, path);
}

}  // namespace

TEST(SafeManifest, PairsMeasurementsWithTheirAnnotationsByExactId) {
    TempDir dir;
    dir.Write("p.SAFE/annotation/a.xml", kAnnotation);
    dir.Write("p.SAFE/annotation/b.xml", kAnnotation);
    // Neither TIFF is written to disk: both entries are expected from the manifest alone. The
    // pairing rule is "product" + measurement ID, so "m1" finds "productm1".
    auto m = Read(dir, Manifest(Object("m1", "s1Level1MeasurementSchema", "./measurement/a.tiff") +
                                Object("productm1", "s1Level1ProductSchema", "./annotation/a.xml") +
                                Object("m2", "s1Level1MeasurementSchema", "./measurement/b.tiff") +
                                Object("productM2", "s1Level1ProductSchema", "./annotation/b.xml") +
                                Object("ql", "s1Level1QuickLookSchema", "preview/one.png") +
                                Object("ql2", "s1Level1QuickLookSchema", "preview/two.png")));
    ASSERT_TRUE(m);
    ASSERT_EQ(m->entries.size(), 2u);
    const std::string folder = dir.File("p.SAFE/");
    EXPECT_EQ(m->entries[0].measurementPath, folder + "measurement/a.tiff");
    EXPECT_EQ(m->entries[0].annotationPath, folder + "annotation/a.xml");
    EXPECT_TRUE(m->entries[0].annotation);
    // "productM2" differs from "product" + "m2" in letter case only: no annotation.
    EXPECT_TRUE(m->entries[1].annotationPath.empty());
    EXPECT_FALSE(m->entries[1].annotation);
    // Two quick-looks are listed and the later one wins. Neither preview file exists, so the path
    // is recorded without opening it.
    EXPECT_EQ(m->quickLookPath, folder + "preview/two.png");
}

TEST(SafeManifest, HrefsLeavingTheProductFolderAreIgnored) {
    TempDir dir;
    // This file really exists one level above the product. If an href were followed out of the
    // folder, the annotation would load and the checks below would fail.
    dir.Write("outside.xml", kAnnotation);
    dir.Write("p.SAFE/annotation/a.xml", kAnnotation);
    // The forms are a parent step, an absolute path, a path that goes down one level and up two, a
    // parent step with a backslash, and a drive letter.
    for (const char* bad : {"../outside.xml", "/etc/passwd", "annotation/../../outside.xml",
                            "..\\outside.xml", "C:/x.xml"}) {
        // One manifest tries the bad href in both roles: as the annotation of m1, which stays
        // listed without one, and as the file of m2, which is dropped.
        auto m = Read(dir, Manifest(Object("m1", "s1Level1MeasurementSchema", "m.tiff") +
                                    Object("productm1", "s1Level1ProductSchema", bad) +
                                    Object("m2", "s1Level1MeasurementSchema", bad)));
        ASSERT_TRUE(m) << bad;
        ASSERT_EQ(m->entries.size(), 1u) << bad;  // the measurement with a bad href is dropped
        EXPECT_TRUE(m->entries[0].annotationPath.empty()) << bad;
        EXPECT_FALSE(m->entries[0].annotation) << bad;
    }
    // Two dots inside a name are no parent step, so "b..c.xml" is kept.
    EXPECT_EQ(ResolveHref("f/", "./a/b..c.xml"), "f/a/b..c.xml");
    // Backslashes count as separators, and empty and "." parts vanish: ".", "", "a", ".", "b.xml"
    // leaves a/b.xml under f/.
    EXPECT_EQ(ResolveHref("f/", ".//a\\.\\b.xml"), "f/a/b.xml");
    // When no part is left the answer is empty, not the folder itself.
    EXPECT_EQ(ResolveHref("f/", "./"), "");
    EXPECT_EQ(ResolveHref("", "a.xml"), "a.xml");
    // A bare file name has an empty product folder. With the check above, hrefs then stay relative
    // to the current folder.
    EXPECT_EQ(ProductFolder("manifest.safe"), "");
    EXPECT_EQ(ProductFolder("/x/y/manifest.safe"), "/x/y/");
}

TEST(SafeManifest, UnusableManifestsGiveNoReader) {
    TempDir dir;
    // Four ways to get no reader at all: no file, an empty file, mismatched tags, and well-formed
    // XML that lacks the dataObjectSection.
    EXPECT_FALSE(ReadSafeManifest(dir.File("missing.safe")));
    EXPECT_FALSE(ReadSafeManifest(dir.Write("empty.safe", "")));
    EXPECT_FALSE(ReadSafeManifest(dir.Write("bad.safe", "<a><b></a>")));
    EXPECT_FALSE(ReadSafeManifest(dir.Write("nosection.safe", "<xfdu:XFDU><x/></xfdu:XFDU>")));
    // No measurement: a reader with no image, which the command refuses as unusable.
    auto r = ReadSafeManifest(dir.Write("none.safe", Manifest("")));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->GetImageCount(), 0);
    EXPECT_EQ(r->GetWidth(), 0);
    EXPECT_FALSE(static_cast<SentinelPlug*>(r.get())->Usable());
}

TEST(SafeManifest, PixelTypeFromOutputPixelsAndPixelValue) {
    // Both strings decide the code: "16 bit Signed Integer" gives 14 with "Complex" but 4 with
    // "Detected". The match respects letter case, so "16 bit unsigned integer" gives 0 and
    // "complex" counts as not complex. An empty value is treated like a detected one.
    struct Case {
        const char* pixels;
        const char* value;
        int code;
    } cases[] = {{"16 bit Signed Integer", "Complex", 14}, {"16 bit Unsigned Integer", "Complex", 3},
                 {"32 bit Float", "Complex", 9},          {"32 bit Float", "Detected", 7},
                 {"16 bit Signed Integer", "Detected", 4}, {"8 bit Unsigned Integer", "", 1},
                 {"16 bit unsigned integer", "", 0},       {"16 bit Signed Integer", "complex", 4}};
    for (const Case& c : cases) {
        ManifestFileEntry e;
        // release() gives up the parser's ownership, leaving the shared_ptr as the one owner of
        // the element.
        e.annotation = std::shared_ptr<BXMLElement>(
            ParseXmlText(std::string("<product><imageAnnotation><imageInformation><pixelValue>") +
                         c.value + "</pixelValue><outputPixels>" + c.pixels +
                         "</outputPixels></imageInformation></imageAnnotation></product>")
                .release());
        EXPECT_EQ(e.GetPixelType(), c.code) << c.pixels << " / " << c.value;
    }
}

TEST(SentinelProductFill, TableNamesAndUnits) {
    TempDir dir;
    safegen::Recipe recipe;
    recipe.measurements = 2;
    const std::string m = safegen::WriteSafe(dir.File("p.SAFE"), recipe);
    auto r = ReadSafeManifest(m);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->GetDataType(), 3);  // whatever the measurements hold
    SentinelProduct p;
    r->FillProduct(p, dir.File("out/result.rdp"));
    // The size is asserted before indexing, since reading row 13 of a shorter table would be
    // undefined.
    ASSERT_EQ(p.parameters.size(), 15u);
    EXPECT_EQ(p.parameters[0], std::make_pair(std::string("Mission ID"), std::string("S1B")));
    EXPECT_EQ(p.parameters[2].second, "IW");
    EXPECT_EQ(p.parameters[9].second, "64");
    EXPECT_EQ(p.parameters[13], std::make_pair(std::string("Range pixel spacing, m."), std::string("2.33")));
    // One page for the manifest plus one for each of the two measurements; file numbers start at
    // 1, so the last page is "File #2".
    ASSERT_EQ(p.xmlPages.size(), 3u);
    EXPECT_EQ(p.xmlPages[0].first, "SAFE file");
    EXPECT_EQ(p.xmlPages[2].first, "File #2");
    ASSERT_EQ(p.units.size(), 2u);
    // The number goes before the extension, three digits wide and counted from 1: result.rdp
    // becomes result_001.rdp.
    EXPECT_EQ(p.units[0]->GetFileName(), dir.File("out/result_001.rdp"));
    EXPECT_EQ(p.units[1]->GetFileName(), dir.File("out/result_002.rdp"));
    EXPECT_TRUE(p.units[0]->GetState());
    EXPECT_TRUE(p.preview.empty());
}

TEST(SentinelProductFill, ImageNumberIsReducedToASafeName) {
    EXPECT_EQ(SafeNamePart("004"), "004");
    // Dots and slashes are removed rather than replaced, so what remains is joined: "../../etc/x"
    // becomes "etcx" and can no longer name another folder.
    EXPECT_EQ(SafeNamePart("../../etc/x"), "etcx");
    EXPECT_EQ(SafeNamePart("a b/c\\d:e"), "abcde");
}

TEST(SafeManifest, CommentsInTheXmlAreSkipped) {
    // A comment leaves nothing in its place, not even a space. One that is never closed swallows
    // the rest of the text, as the next check shows.
    EXPECT_EQ(WithoutComments("a<!-- <b>1</b> -->c<!--x-->d"), "acd");
    EXPECT_EQ(WithoutComments("a<!-- open"), "a");
    auto doc = ParseXmlText("<product><!--<n>1</n>--><n>2</n></product>");
    ASSERT_TRUE(doc);
    ManifestFileEntry e;
    e.annotation = std::shared_ptr<BXMLElement>(doc.release());
    // The commented element comes first and holds 1, so seeing it would give 1. Starting from 0
    // also tells a failed lookup from the wanted 2.
    int n = 0;
    e.Int("product.n", n);
    EXPECT_EQ(n, 2);
}

#include <png.h>

#include <filesystem>

namespace {
// A 3 x 2 PNG: palette form when palette is set, else RGB.
void WritePng(const std::string& path, bool palette) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    // Pixels in row order: the one at column x, row y is entry y * 3 + x, so row 1 starts with
    // entry 3, (10, 20, 30).
    const uint8_t rgb[6][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {10, 20, 30}, {40, 50, 60}, {70, 80, 90}};
    png_set_IHDR(png, info, 3, 2, 8, palette ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color pal[6];
    for (int i = 0; i < 6; ++i) pal[i] = {rgb[i][0], rgb[i][1], rgb[i][2]};
    // The palette has to be set before png_write_info, which writes the chunks that precede the
    // pixels.
    if (palette) png_set_PLTE(png, info, pal, 6);
    png_write_info(png, info);
    for (int y = 0; y < 2; ++y) {
        // Nine bytes hold a row of three RGB pixels. The palette form uses the first three, one
        // index byte for each pixel at depth 8.
        uint8_t row[9];
        for (int x = 0; x < 3; ++x) {
            if (palette)
                row[x] = uint8_t(y * 3 + x);
            else
                std::memcpy(row + 3 * x, rgb[y * 3 + x], 3);
        }
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    // The file is closed last, because libpng writes through it until the image is ended.
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}
}  // namespace

TEST(SentinelProductFill, QuickLookDecodesToBlueGreenRedInEveryPngForm) {
    for (bool palette : {false, true}) {
        TempDir dir;
        safegen::Recipe recipe;
        const std::string m = safegen::WriteSafe(dir.File("p.SAFE"), recipe);
        // Add the quick-look to the generated manifest.
        std::string text = ReadFile(m);
        // The entry must fall inside the section, so it goes just before the closing tag. If the
        // generator stopped writing that tag, find would return npos and insert would throw.
        text.insert(text.find("</dataObjectSection>"),
                    Object("ql", "s1Level1QuickLookSchema", "preview/quick-look.png"));
        dir.Write("p.SAFE/manifest.safe", text);
        // fopen creates no folders, so preview must exist before WritePng runs.
        std::filesystem::create_directories(dir.File("p.SAFE/preview"));
        WritePng(dir.File("p.SAFE/preview/quick-look.png"), palette);
        auto r = ReadSafeManifest(m);
        ASSERT_TRUE(r);
        SentinelProduct p;
        r->FillProduct(p, dir.File("o.rdp"));
        ASSERT_EQ(p.previewWidth, 3) << palette;
        ASSERT_EQ(p.previewHeight, 2);
        // 3 x 2 pixels of 3 bytes give 18: rows follow each other without padding, and row 1
        // starts at byte 9.
        ASSERT_EQ(p.preview.size(), 18u);
        EXPECT_EQ(p.preview[0], 0);  // red pixel: blue, green, red
        EXPECT_EQ(p.preview[2], 255);
        EXPECT_EQ(p.preview[3 * 3 + 0], 30);  // row 1, column 0: (10, 20, 30) stored 30, 20, 10
        EXPECT_EQ(p.preview[3 * 3 + 2], 10);
    }
    // A listed quick-look that is not a PNG leaves the preview empty.
    TempDir dir;
    safegen::Recipe recipe;
    const std::string m = safegen::WriteSafe(dir.File("p.SAFE"), recipe);
    std::string text = ReadFile(m);
    text.insert(text.find("</dataObjectSection>"), Object("ql", "s1Level1QuickLookSchema", "ql.png"));
    dir.Write("p.SAFE/manifest.safe", text);
    // The file exists under the listed name, so it is the decoding that fails here, not the
    // lookup.
    dir.Write("p.SAFE/ql.png", "not a png");
    auto r = ReadSafeManifest(m);
    SentinelProduct p;
    r->FillProduct(p, dir.File("o.rdp"));
    EXPECT_TRUE(p.preview.empty());
    EXPECT_EQ(p.previewWidth, 0);
}
