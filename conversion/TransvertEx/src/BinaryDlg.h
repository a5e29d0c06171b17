#pragma once
// CBinaryDlg: the description of a raw binary file (format command 11). The user gives the
// header, line and sample lengths, the image size, data type, byte order and an optional
// subset; named descriptions (presets) live in "BinaryFormats.ini" of the auxiliary data
// folder, the list position last opened in the settings value "FormatIndex". Open checks the
// description against the file's size and writes it into the view record of the request.
//
// Control ids are those of the dialog resource (see kBinary* below and BinaryFormat.h).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "BinaryFormat.h"
#include "SpinButtonCtrl32.h"
#include "plat/ui/dialog.h"

struct OpenViewRequest;

// The presets of a "BinaryFormats.ini": number and name of every section "Format <n>" with
// 1 <= n <= General\LastFormatIndex that has a FormatName, by increasing n. Only the sections
// the file holds are looked at, so a huge LastFormatIndex costs nothing.
std::vector<std::pair<int, std::string>> BinaryPresets(const std::string& ini);

class CBinaryDlg : public CDialog {
public:
    enum : int {
        kPresetList = 1589,
        kPresetName = 1590,
        kAdd = 1591,
        kDelete = 1592,
        kSave = 1593,
        kFromWidth = 1594,
        kFromLine = 1595,
        kScalar = 1631,
        kComplex = 1632,
        kDataType = 1625,
        kIntel = 1629,
        kMotorola = 1630,
        kSubset = 1588,
        kSubsetWidth = 1556,
        kSubsetHeight = 1557,
        kSize = 1628,
        kAmplitude = 1634,
        kPhase = 1633,
        kStretch = 1638,
        kStretchLabel = 1644,
        kMinLabel = 1640,
        kMin = 1641,
        kMaxLabel = 1642,
        kMax = 1643,
        kKLabel = 1639,
        kK = 1558,
    };

    // iniPath empty: "Auxiliary Data/BinaryFormats.ini" beside the Sarcore library.
    CBinaryDlg(const char* path, OpenViewRequest& request, CWnd* parent, std::string iniPath = {});

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // IDOK after Open, IDCANCEL after Cancel or a failed start, 0 while open.
    int Result() const { return m_result; }
    const std::string& IniPath() const { return m_ini; }
    bool Modified() const { return m_modified; }
    int CurrentPreset() const { return m_currentPreset; }
    const std::vector<int>& PresetIds() const { return m_presetIds; }

private:
    void ResetControls();
    void BuildPresetList();
    void LoadPreset(int position);
    bool SavePreset(int position);
    void ApplyScalar(bool scalar);
    void ApplyDataType();
    void ApplyAmplitude(bool amplitude);
    void ApplyStretch();
    void ApplySubset();
    void UpdateSize();
    void OnAdd();
    void OnDeletePreset();
    void OnSelectPreset();
    int Ask(int stringId, UINT buttons);
    void Fail(int stringId, int control);
    BinaryDescription Described();
    int64_t Value(int id);
    void SetValue(int id, int64_t v);
    CSpinButtonCtrl32* SpinOf(int id);
    std::string Section(int position) const;
    std::string RegistryKey() const;

    std::string m_path;
    OpenViewRequest& m_request;
    std::string m_ini;
    int m_viewMode = 0;
    int64_t m_fileSize = 0;
    bool m_modified = false;
    bool m_sampleTyped = false;
    int m_currentPreset = 0;
    std::vector<int> m_presetIds;
    int m_busy = 0;  // programmatic changes under way
    int m_result = 0;
    CSpinButtonCtrl32 m_spins[9];
};
