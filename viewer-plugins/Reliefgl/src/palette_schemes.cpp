// The nine source schemes of the relief palette.
#include <cmath>

#include "reliefgl/palette_state.h"

namespace reliefgl {
namespace {

// "Terrain": a fixed table, 0xBBGGRR.
// clang-format off
constexpr ColourTable kTerrain = {  // eight entries a line
    0xA5501E, 0xAB5B2B, 0xB16639, 0xB77246, 0xBD7D54, 0xC38861, 0xC9946F, 0xCF9F7D,
    0xD5AA8B, 0xDBB699, 0xE1C1A7, 0xE7CCB5, 0xEDD8C3, 0xF3E3D1, 0xF9EEDE, 0xFFFAEC,
    0xBFFF58, 0xBDFF5C, 0xBBFF60, 0xB9FF64, 0xB7FF68, 0xB5FF6C, 0xB3FF70, 0xB1FF74,
    0xAFFF78, 0xAEFF7C, 0xACFF80, 0xABFF84, 0xAAFF88, 0xA8FF8C, 0xA7FF90, 0xA5FF94,
    0xA4FF98, 0xA3FF9C, 0xA2FFA0, 0xA1FFA4, 0xA0FFA8, 0x9EFFAC, 0x9DFFB0, 0x9BFFB4,
    0x9AFFB8, 0x9AFFBC, 0x9AFFC0, 0x9CFFC4, 0x9AFFC8, 0x9AFFCC, 0x9AFFD0, 0x9AFFD4,
    0x9BFFD8, 0x9BFFDC, 0x9AFFE1, 0x9AFFE5, 0x9AFFEA, 0x99FFEE, 0x99FFF3, 0x99FFF8,
    0x98FFFC, 0x97FDFF, 0x96FBFF, 0x95FAFF, 0x94F8FE, 0x93F7FE, 0x92F6FE, 0x91F5FD,
    0x90F4FD, 0x8FF3FD, 0x8EF1FC, 0x8DEFFC, 0x8CEEFC, 0x8BECFB, 0x8AEAFB, 0x89E9FB,
    0x87E7FA, 0x86E5FA, 0x85E4FA, 0x84E2F9, 0x83E0F9, 0x82DFF9, 0x81DDF8, 0x80DBF8,
    0x7FDAF8, 0x7ED8F7, 0x7DD6F7, 0x7BD5F7, 0x7AD3F6, 0x79D1F6, 0x77D0F6, 0x76CEF5,
    0x75CCF5, 0x74CBF5, 0x72C9F4, 0x71C7F4, 0x70C6F4, 0x6EC4F3, 0x6DC2F3, 0x6BC1F3,
    0x6ABFF2, 0x69BDF2, 0x67BCF2, 0x66BAF1, 0x65B8F1, 0x64B7F1, 0x62B5F0, 0x61B3F0,
    0x60B2F0, 0x5FB0EF, 0x5DAEEF, 0x5CADEF, 0x5BABEE, 0x59A9EE, 0x58A8EE, 0x57A6ED,
    0x56A4ED, 0x54A3ED, 0x53A1EC, 0x529FEC, 0x519EEC, 0x4F9CEB, 0x4E9AEB, 0x4D99EB,
    0x4B97EA, 0x4A95EA, 0x4994EA, 0x4892E9, 0x4790E9, 0x468FE9, 0x448DE8, 0x438BE8,
    0x428AE8, 0x4088E7, 0x3F86E7, 0x3E85E7, 0x3D83E6, 0x3B81E6, 0x3A80E6, 0x397EE5,
    0x387CE5, 0x367BE5, 0x3579E4, 0x3477E4, 0x3376E4, 0x3174E3, 0x3072E3, 0x2F71E3,
    0x2E6FE2, 0x2D6DE2, 0x2B6CE2, 0x2A6AE1, 0x2968E1, 0x2767E1, 0x2665E0, 0x2563E0,
    0x2462E0, 0x2360DF, 0x215EDF, 0x205DDF, 0x1F5BDE, 0x1D5ADE, 0x1C58DE, 0x1B56DD,
    0x1A54DD, 0x1953DD, 0x1751DC, 0x1650DC, 0x154EDC, 0x144CDB, 0x134ADB, 0x1149DB,
    0x1047DA, 0x0F45DA, 0x0E44DA, 0x0C42D9, 0x0B40D9, 0x0A3FD9, 0x093ED7, 0x073CD5,
    0x063AD5, 0x0538D4, 0x0437D3, 0x0235D2, 0x0133D2, 0x0031D1, 0x002ECF, 0x002CCE,
    0x002BCC, 0x002DCA, 0x002EC8, 0x0030C6, 0x0031C4, 0x0033C2, 0x0035C0, 0x0037BE,
    0x0039BD, 0x003BBC, 0x003DBB, 0x003FBA, 0x0041B9, 0x0043B8, 0x0045B7, 0x0047B6,
    0x2148B5, 0x214BB5, 0x224EB5, 0x2351B5, 0x2554B5, 0x2757B5, 0x295AB5, 0x2B5DB5,
    0x2D60B6, 0x2E63B6, 0x3066B6, 0x3169B6, 0x336CB6, 0x356FB6, 0x3772B6, 0x3875B6,
    0x3A78B6, 0x427CB5, 0x4A81B4, 0x5285B2, 0x5A8AB1, 0x628EAF, 0x6A92AE, 0x7297AC,
    0x7B9CAA, 0x84A1A9, 0x8CA6A9, 0x94ABA8, 0x9CB0A7, 0xA5B5A6, 0xAEBAA6, 0xB6BEA5,
    0xBEC3A4, 0xC0C5A7, 0xC3C7AA, 0xC6CAAE, 0xC8CCB1, 0xCACEB4, 0xCED1B7, 0xD0D3BB,
    0xD2D5BE, 0xD5D8C1, 0xD8DAC4, 0xDBDDC8, 0xDEDFCB, 0xE1E2CE, 0xE4E4D1, 0xE7E7D4,
    0xF4E9D7, 0xEDECDA, 0xF0EEDD, 0xF3F0E0, 0xF5F3E3, 0xF7F5E6, 0xF5F7E9, 0xF8FBEC,
};
// clang-format on

int Trunc(double v) {
    // The cast cuts toward zero, so 200.9 becomes 200 and -0.5 becomes 0. Rounding to nearest
    // instead would shift many ramp entries by one.
    return static_cast<int>(v);
}

// Four ramps of 64 entries, each moving one channel by 4 per entry while the other two stand
// still. The joins are smooth: entry 63 is (0, 252, 255) and entry 64 is (0, 255, 255). The last
// ramp stops one step short of zero, so entry 255 is (255, 3, 0).
Colour Spectrum(int i) {
    if (i < 64) return MakeColour(0, 4 * i, 255);
    if (i < 128) return MakeColour(0, 255, 255 - 4 * (i - 64));
    if (i < 192) return MakeColour(4 * (i - 128), 255, 0);
    return MakeColour(255, 255 - 4 * (i - 192), 0);
}

// The remainder picks which channels carry the value and i itself is the value, so neighbouring
// entries differ in hue while the intensity climbs slowly. Entry 7 has remainder 1 and gives (0,
// 7, 7); entry 255 has remainder 3 and gives (255, 255, 0).
Colour System(int i) {
    switch (i % 6) {
        case 0:
            return MakeColour(0, 0, i);
        case 1:
            return MakeColour(0, i, i);
        case 2:
            return MakeColour(0, i, 0);
        case 3:
            return MakeColour(i, i, 0);
        case 4:
            return MakeColour(i, 0, 0);
        default:
            return MakeColour(i, 0, i);
    }
}

// Piecewise linear, in segments of 28 or 29 entries whose slopes are chosen to meet at the joins.
// Entry 27 has 3.642 + 102 = 105 in the first channel, and entry 28 continues with 28 * 3.642 =
// 101. A changed limit or slope therefore needs the neighbouring segment changed too.
Colour Fring1(int i) {
    if (i < 28) return MakeColour(Trunc((28 - i) * 3.642 + 102), 0, 204);
    if (i < 56) return MakeColour(Trunc((56 - i) * 3.642), Trunc((i - 28) * 5.464), 204);
    if (i < 84) return MakeColour(0, Trunc((i - 56) * 1.821 + 153), 204);
    if (i < 112) return MakeColour(0, 204, Trunc(204 - (i - 84) * 1.821));
    if (i < 140) return MakeColour(0, 204, Trunc(153 - (i - 112) * 5.464));
    // Two channels leave zero together at different speeds, to arrive near 153 and 51, where the
    // next segment starts.
    if (i < 169) return MakeColour(Trunc((i - 140) * 5.275), 204, Trunc((i - 140) * 1.758));
    if (i < 198) return MakeColour(Trunc((i - 169) * 1.758 + 153), 204, 51);
    if (i < 227)
        return MakeColour(204, Trunc((227 - i) * 3.517 + 102), Trunc(51 - (i - 198) * 1.758));
    // Counting down from 256 rather than 255 leaves 3 in the middle channel of the last entry.
    return MakeColour(204, Trunc((256 - i) * 3.517), 0);
}

// Three ramps, split at 96 and 176. The later two count from the last entry of the ramp before, so
// their first entry is already one step along.
Colour Fring2(int i) {
    if (i < 96) {
        const double u = 2.66 * i;
        return MakeColour(Trunc(u), Trunc(255 - u), 255);
    }
    if (i < 176) {
        const int j = i - 95;
        // At i = 175, j is 80: the middle channel reaches 3.1875 * 80 = 255 exactly and the last
        // one falls to 75.
        return MakeColour(255, Trunc(3.1875 * j), Trunc(255 - 2.25 * j));
    }
    const double u = 2.75 * (i - 175);
    // At i = 255, u is 220, so the offset of 35 brings the last channel to exactly 255 there.
    return MakeColour(Trunc(255 - u), 255, Trunc(u + 35));
}

// Several terms leave the range 0 to 255, and the ramps join up modulo 256. Entry 74 has 2 * 74 +
// 107 = 255 in the last channel; entry 75 has 38 - 300 = -262, which is 250 modulo 256 and carries
// on downward. The continuity therefore rests on MakeColour keeping the low eight bits of each
// argument, and clamping these terms would change the scheme.
Colour PhaseShift(int i) {
    if (i < 14) return MakeColour(0, 2 * i + 50, 2 * i + 107);
    if (i < 75) return MakeColour(3 * i - 42, 2 * i + 50, 2 * i + 107);
    if (i < 100) return MakeColour(3 * i - 42, 2 * i + 50, 38 - 4 * i);
    if (i < 150) return MakeColour(255, Trunc(248 - 0.5 * (i - 100)), 194 - 3 * i);
    if (i < 210) return MakeColour(255, 8 - 2 * i, 0);
    return MakeColour(117 - 3 * i, 8 - 2 * i, 2 * i + 94);
}

// ApplyPalette stores the interval ends as it receives them, so they must be limited here before
// they index the scheme table.
int ClampIndex(int v) {
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

// Blends between two colours taken from the scheme table as it stands now, so the result depends
// on what the previous rebuild left there.
ColourTable Interpolation(const PaletteState& state) {
    const Colour c0 = state.scheme[ClampIndex(state.intervalMin)];
    const Colour c1 = state.scheme[ClampIndex(state.intervalMax)];
    double v[3], step[3];
    for (int k = 0; k < 3; ++k) {
        // The shift binds tighter than the mask, so this takes byte k of the colour.
        const int a = int(c0 >> (8 * k) & 0xFF), b = int(c1 >> (8 * k) & 0xFF);
        v[k] = a;
        // 256 entries have 255 gaps between them. A channel going from 10 to 112 gets a step of
        // 0.4, so entry 3 holds 11.2, cut to 11.
        step[k] = (b - a) / 255.0;
    }
    ColourTable t{};
    for (int i = 0; i < 256; ++i) {
        // The entry is written before the step is added, which makes entry 0 exactly the first
        // colour.
        t[i] = MakeColour(Trunc(v[0]), Trunc(v[1]), Trunc(v[2]));
        for (int k = 0; k < 3; ++k) v[k] += step[k];
    }
    return t;
}

}  // namespace

// The state matters just for the interpolation scheme and the current colour just for the constant
// one. The first switch returns schemes that exist as whole tables; the others are computed entry
// by entry below.
ColourTable SourceScheme(const PaletteState& state, int k, Colour current) {
    ColourTable t{};
    switch (k) {
        case kSchemeInterpolation:
            return Interpolation(state);
        case kSchemeTerrain:
            return kTerrain;
        case kSchemeConstant:
            t.fill(current);
            return t;
        default:
            break;
    }
    for (int i = 0; i < 256; ++i) {
        switch (k) {
            case kSchemeGrey:
                t[i] = MakeColour(i, i, i);
                break;
            case kSchemeSpectrum:
                t[i] = Spectrum(i);
                break;
            case kSchemeSystem:
                t[i] = System(i);
                break;
            case kSchemeFring1:
                t[i] = Fring1(i);
                break;
            case kSchemeFring2:
                t[i] = Fring2(i);
                break;
            case kSchemePhaseShift:
                t[i] = PhaseShift(i);
                break;
            default:
                // A k without a case yields a table of zeros, not an error. RebuildScheme tests k
                // against kSchemeCount before it calls.
                t[i] = 0;
                break;
        }
    }
    return t;
}

}  // namespace reliefgl
