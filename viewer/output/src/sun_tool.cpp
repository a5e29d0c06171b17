// Angles, height unit and relief block of the sun lighting tool.
#include "SunTool.h"

#include <cstdlib>

#include "GlobalSettings.h"
#include "plat/settings.h"

std::string SunTool::SettingsKey() { return std::string(AppRegKey) + "\\Viewer\\Sun"; }

// Sends the relief when it is enabled and the viewer is free. Otherwise the angles stay in the
// members and go out with a later successful call.
void SunTool::Apply() {
    if (!m_block.enabled || !m_owner.ViewerFree()) return;
    m_block.azimuth = m_azimuth;
    m_block.elevation = m_elevation;
    m_owner.SendRelief(m_block);
}

void SunTool::SetAzimuth(int degrees) {
    m_azimuth = degrees < 0 ? 0 : degrees > 360 ? 360 : degrees;
    Apply();
}

void SunTool::SetElevation(int degrees) {
    m_elevation = degrees < 0 ? 0 : degrees > 90 ? 90 : degrees;
    Apply();
}

void SunTool::SetHeightText(const std::string& text) {
    m_heightText = text;
    // While the tool is hidden the text is just remembered; Show parses it later.
    if (!m_block.enabled) return;
    m_block.heightUnit = std::atof(text.c_str());
    Apply();
}

void SunTool::PointAt(const SunSky& sky, int px, int py) {
    // The current azimuth goes in so that a click on the exact centre keeps it. Both angles are
    // set before one Apply, which avoids sending a half-changed state.
    const SunAngles a = SunAnglesAt(sky, px, py, m_azimuth);
    m_elevation = a.elevation;
    m_azimuth = a.azimuth;
    Apply();
}

void SunTool::Show() {
    std::string stored;
    // A failed read or an empty stored value leaves the current text in place.
    if (plat::SettingsStore::User().GetString(SettingsKey(), "HeightStep", stored) == plat::kOk &&
        !stored.empty())
        m_heightText = stored;
    m_block.enabled = 1;
    m_block.heightUnit = std::atof(m_heightText.c_str());
    Apply();
}

void SunTool::Hide() {
    plat::SettingsStore store = plat::SettingsStore::User();
    // Saved before the viewer is checked, so a busy viewer does not cost the user the height text.
    if (store.CreateKey(SettingsKey()) != plat::kOk ||
        store.SetString(SettingsKey(), "HeightStep", m_heightText) != plat::kOk)
        m_owner.TellWriteFailed();
    if (!m_owner.ViewerFree()) return;
    m_block.enabled = 0;
    // Sent directly because Apply refuses a block that is not enabled.
    m_owner.SendRelief(m_block);
}
