// A recording stand-in for the drawing layer and the screens, shared by the widget tests:
// it keeps every drawing call, answers input from a scripted queue stamped with times on a
// driven clock (sleeping advances the clock, so no test waits for real time), and counts
// the screen hooks it was asked for.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "core/widgets/hmi_widgets.h"

struct FakeCall {
    std::string op;  // "text", "rect", "keyed", "keyedAlpha", "res", "resAlpha", "resShadow", "poly", "copy"
    int x = 0, y = 0, w = 0, h = 0;
    std::u16string text;
    int32_t colour = 0, background = 0;
    int size = 0, surface = 0, opacity = 0;
    PictureRef pic = 0;
    int fromFile = 0;
};

struct TimedEvent {
    uint32_t at;  // driven-clock time at which the event is there to be polled
    InputEvent ev;
};

struct FakeWorld {
    std::vector<FakeCall> calls;
    std::deque<TimedEvent> input;
    uint32_t now = 0;
    int screenId = 1000;
    int redraws = 0;
    std::function<void()> onRedraw;  // what a redraw of the current screen draws
    int cursorShown = 0, cursorHidden = 0;
    bool panning = false;
    int fullRedrawPending = 0;
    int fullRedrawRequests[2] = {0, 0};  // calls with 0 and with 1
    PictureRef lastPic[MAX_SCREEN_BUTTONS] = {};
    uint8_t lastEnabled[MAX_SCREEN_BUTTONS] = {};
    bool useBookkeeping = false;
    int mainMapCaller = -1, mainMapArg = -1;
    std::vector<uint32_t> timersSet, timersKilled;
    std::vector<uint16_t> surfacePixels;
    // Districts: the one at a point comes from districtAt; records from the list.
    std::function<int32_t(int32_t, int32_t)> districtAt;
    std::vector<HmiDistrict> districts;
    int districtLookups = 0;
    bool gpsUsable = false;
    int32_t vehicleX = 0, vehicleY = 0;
    // The last message box opened.
    int boxButtons = -1, boxCaller = 0, boxValue = 0;
    std::u16string boxText, boxTitle;
    int surfaceW = 0, surfaceH = 0;

    std::vector<FakeCall> Ops(const std::string& op) const
    {
        std::vector<FakeCall> out;
        for (const FakeCall& c : calls)
            if (c.op == op) out.push_back(c);
        return out;
    }
};

FakeWorld& Fake();
// Resets the world and the widget state, installs the fake tables and a 800x480 config.
void InstallFakes();
std::u16string U(const uint16_t* s);
inline const uint16_t* W16(const char16_t* s) { return reinterpret_cast<const uint16_t*>(s); }
