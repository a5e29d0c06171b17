#pragma once
// The state of the sun lighting tool apart from its window: the two angles, the height
// unit text, the relief block and when it reaches the view. The window (on the windowing
// layer) moves its controls from what this answers; the owner sends the block to the image
// window and repaints it.
//
// Showing switches the lighting on with the stored height unit; hiding or closing stores
// the height unit under AppRegKey + "\Viewer\Sun" as "HeightStep" and switches it off. A
// busy viewer receives nothing. The elevation is the angle from the zenith: 0 puts the sun
// overhead, 90 on the horizon.
#include <string>

#include "SunSky.h"

class SunOwner {
public:
    virtual bool ViewerFree() = 0;
    virtual void SendRelief(const SunReliefBlock& block) = 0;  // then repaint at once
    // A registry write that failed ("Error of data writing to register !").
    virtual void TellWriteFailed() = 0;

protected:
    ~SunOwner() = default;
};

class SunTool {
public:
    explicit SunTool(SunOwner& owner) : m_owner(owner) {}

    // The edits and sliders: values limited to 0..360 and 0..90.
    void SetAzimuth(int degrees);
    void SetElevation(int degrees);
    // The height edit's text; applied at once while the lighting is on.
    void SetHeightText(const std::string& text);
    // A click or drag in the sky picture.
    void PointAt(const SunSky& sky, int px, int py);

    void Show();  // reads "HeightStep", switches on, sends
    void Hide();  // stores "HeightStep", switches off, sends

    int Azimuth() const { return m_azimuth; }
    int Elevation() const { return m_elevation; }
    const std::string& HeightText() const { return m_heightText; }
    const SunReliefBlock& Block() const { return m_block; }

    static std::string SettingsKey();

private:
    void Apply();

    SunOwner& m_owner;
    int m_azimuth = 0;
    int m_elevation = 0;
    std::string m_heightText = "150";
    SunReliefBlock m_block;
};

