// The sound settings (screen 770703), three pages: the volume slider and the voice (recorded
// clips, text-to-speech or mute) on page 1, the long-distance reminder with its interval and
// the two announcements on page 2, the three distance levels of the guidance prompts on
// page 3. The volume goes to the device at once while it is moved, with a sample spoken;
// everything else is a working copy that only OK stores. Back, and leaving with a shared
// key, give the device the stored volume again.
#include <algorithm>

#include "base/qdx_bytes.h"
#include "core/files/hmi_paramfile.h"
#include "core/files/hmi_params.h"
#include "core/hmi_context.h"
#include "core/hmi_devconfig.h"
#include "core/hmi_system.h"
#include "core/widgets/hmi_focus.h"
#include "core/widgets/hmi_textdraw.h"
#include "gfx/gfx.h"
#include "guidance/vc.h"
#include "layouts/lay.h"
#include "platform/qdx_plat.h"
#include "screens/map/scr_map.h"
#include "screens/scr.h"
#include "screens/scr_state.h"
#include "screens/settings/scr_settings.h"

namespace {

// Keeps the page's working values in the shared screen state: entering loads them from the
// parameter record and the route state bytes, actions and the slider change them, and saving
// writes them back. The screen template drives the page through kPage, which supplies the layout,
// the action and the drawing hooks. The input method sees an event first and passes on what the
// slider, the page keys and the volume keys do not take. The buttons of all three pages exist at
// once and the page number decides which are enabled, so the layout has to run before a page is
// shown.
enum : int16_t {
    PREVIOUS = 0,
    NEXT = 1,
    OK = 2,
    BACK = 3,
    SPARE = 4,
    BAR = 5,
    KNOB = 6,
    MUTE = 7,
    MUTE_MARK = 8,
    CLIPS = 9,
    TTS = 10,
    CLIPS_MARK = 11,
    TTS_MARK = 12,
    REMINDER = 13,
    REMINDER_MARK = 14,
    INTERVAL_DOWN = 15,
    INTERVAL_UP = 16,
    INTERVAL_FIELD = 17,
    GPS_STATE = 18,
    GPS_STATE_MARK = 19,
    WARNING_POINTS = 20,
    WARNING_POINTS_MARK = 21,
    LEVELS_HEADING = 22,
    LEVEL2 = 23,
    LEVEL1 = 24,
    LEVEL0 = 25,
    LEVEL2_MARK = 26,
    LEVEL1_MARK = 27,
    LEVEL0_MARK = 28,
    BUTTONS = 29,
};
constexpr int32_t PIC_BAR = 680, PIC_KNOB = 681, PIC_FIELD = 684;
constexpr int32_t FULL_VOLUME = 0xFFFF;
// What gets stored is the distance itself, not the index, so intervalIndexOf has to map 5 and 10
// back to the places they have here.
constexpr int32_t INTERVAL_KM[3] = {2, 5, 10};
constexpr uint32_t PROMPT_LEVEL_BITS = 0xE000u;  // bits 13..15: levels 0..2 switched off
constexpr uint32_t DRAG_PERIOD_MS = 150, DRAG_POLL_MS = 10;
constexpr int DRAG_MAX_POLLS = 6000;  // a minute of holding the knob

SoundSettingsState& page() { return qdx_scr_State()->settings.sound; }
ScreenState& state() { return page().screen; }

// Null while there is no context or no route state. The readers below then return 0, which stands
// for recorded clips, the 2 km interval and no level switched off, and saving skips what is kept
// in these bytes.
uint8_t* routeState()
{
    NaviContext* c = qdx_hmi_Context();
    return c && c->routeState ? c->routeState->bytes : nullptr;
}

int16_t storedTtsVoice()
{
    const uint8_t* r = routeState();
    return r ? qdx_core_GetLeS16(r + VC_ROUTE_STATE_TTS_VOICE) : 0;
}

uint32_t storedPromptFlags()
{
    const uint8_t* r = routeState();
    return r ? qdx_core_GetLeU32(r + VC_ROUTE_STATE_PROMPT_FLAGS) : 0;
}

// Whether the device has a text-to-speech engine at all: without one its choice is hidden.
bool ttsSwitch() { return qdx_vc_TtsAvailable() != 0; }

bool editionTagged()
{
    const ParamFiles* pf = qdx_hmi_ParamFilesOfRun();
    return pf && pf->env.taggedEdition;
}

// Only the low byte holds the interval. A byte other than 5 or 10, 0 included, selects index 0, so
// a later OK writes 2 in its place.
int16_t intervalIndexOf(uint32_t flags)
{
    switch (flags & 0xFFu) {
    case 5: return 1;
    case 10: return 2;
    default: return 0;
    }
}

const SoundSettingsGeometry& geometry() { return qdx_lay_Store()->settingsPages.soundSettings; }

// One pixel of the track is worth this much volume.
int32_t volumePerPixel(int a, int b) { return a > b ? FULL_VOLUME / (a - b) : FULL_VOLUME; }

// x is where the knob's left edge goes, b the zero end and a the full end. With b = 100 and a =
// 300 a pixel is worth 65535 / 200 = 327, so x = 200 gives 32700. The division drops a remainder,
// so the full end is returned outright: 200 * 327 would reach only 65400. If a <= b, one of the
// two early returns catches every x.
int32_t volumeAt(int x, int a, int b)
{
    if (x <= b) return 0;
    if (x >= a) return FULL_VOLUME;
    int64_t v = (int64_t)(x - b) * volumePerPixel(a, b);
    return v <= 0 ? 0 : v > FULL_VOLUME - 1 ? FULL_VOLUME : (int32_t)v;
}

// The inverse of volumeAt. The clamp is needed because the pixel value is rounded down: on a track
// of 400 pixels it is 163, and 65535 / 163 = 402 would put the knob two pixels past its end. The
// inner max keeps the clamp's bounds in order should the geometry have them reversed.
int knobLeft(int32_t volume)
{
    const SoundSettingsGeometry& g = geometry();
    int x = g.volumeKnobMinX + volume / volumePerPixel(g.volumeKnobMaxX, g.volumeKnobMinX);
    return std::clamp<int>(x, g.volumeKnobMinX, std::max<int>(g.volumeKnobMinX, g.volumeKnobMaxX));
}

void placeKnob()
{
    ScreenButton* b = &qdx_hmi_ButtonStore()[KNOB];
    // The width is taken before x1 moves, because x2 is rebuilt from it; taken afterwards, the
    // knob would change size as it moves.
    int w = b->x2 - b->x1;
    b->x1 = (int16_t)knobLeft(page().volume);
    b->x2 = (int16_t)(b->x1 + w);
}

int16_t layout()
{
    const SoundSettingsGeometry& g = geometry();
    qdx_hmi_ClearButtonStore();
    qdx_scr_PlaceFamily(PREVIOUS, g.previousPageButtonX, g.previousPageButtonY, 626);
    qdx_scr_PlaceFamily(NEXT, g.nextPageButtonX, g.nextPageButtonY, 630);
    qdx_scr_PlaceFamily(OK, g.okButtonX, g.okButtonY, 602);
    qdx_scr_PlaceFamily(BACK, g.backButtonX, g.backButtonY, 606);
    // Index 4 is on no page. An empty, disabled area fills it, so that the numbering has no hole
    // before BAR.
    qdx_scr_PlaceArea(SPARE, 0, 0, 0, 0, false)->enabled = 0;
    qdx_scr_PlaceStill(BAR, g.volumeTrackX, g.volumeTrackY, PIC_BAR);
    qdx_scr_PlaceFamily3(KNOB, g.volumeKnobMinX, g.volumeKnobY, PIC_KNOB);
    qdx_scr_PlaceFamily(MUTE, g.voiceChoice3ItemX, g.voiceChoice3ItemY, 676);
    qdx_scr_PlaceRadioMark(MUTE_MARK, g.voiceChoice3RadioX, g.voiceChoice3RadioY);
    qdx_scr_PlaceFamily(CLIPS, g.voiceChoice1ItemX, g.voiceChoice1ItemY, 668);
    qdx_scr_PlaceFamily(TTS, g.voiceChoice2ItemX, g.voiceChoice2ItemY, 672);
    qdx_scr_PlaceRadioMark(CLIPS_MARK, g.voiceChoice1RadioX, g.voiceChoice1RadioY);
    qdx_scr_PlaceRadioMark(TTS_MARK, g.voiceChoice2RadioX, g.voiceChoice2RadioY);
    qdx_scr_PlaceFamily(REMINDER, g.distanceItemX, g.distanceItemY, 686);
    qdx_scr_PlaceCheckMark(REMINDER_MARK, g.distanceCheckX, g.distanceCheckY);
    qdx_scr_PlaceFamily(INTERVAL_DOWN, g.distanceLowerX, g.distanceLowerY, 646);
    qdx_scr_PlaceFamily(INTERVAL_UP, g.distanceHigherX, g.distanceHigherY, 650);
    qdx_scr_PlaceStill(INTERVAL_FIELD, g.distanceFieldX, g.distanceFieldY, PIC_FIELD);
    qdx_scr_PlaceFamily(GPS_STATE, g.page2Switch1ItemX, g.page2Switch1ItemY, 691);
    qdx_scr_PlaceCheckMark(GPS_STATE_MARK, g.page2Switch1CheckX, g.page2Switch1CheckY);
    qdx_scr_PlaceFamily(WARNING_POINTS, g.page2Switch2ItemX, g.page2Switch2ItemY, 1361);
    qdx_scr_PlaceCheckMark(WARNING_POINTS_MARK, g.page2Switch2CheckX, g.page2Switch2CheckY);
    qdx_scr_PlaceStill(LEVELS_HEADING, g.page3CaptionX, g.page3CaptionY, 690);
    qdx_scr_PlaceFamily(LEVEL2, g.page3Switch1ItemX, g.page3Switch1ItemY, 1448);
    qdx_scr_PlaceFamily(LEVEL1, g.page3Switch2ItemX, g.page3Switch2ItemY, 1452);
    qdx_scr_PlaceFamily(LEVEL0, g.page3Switch3ItemX, g.page3Switch3ItemY, 1456);
    qdx_scr_PlaceCheckMark(LEVEL2_MARK, g.page3Switch1CheckX, g.page3Switch1CheckY);
    qdx_scr_PlaceCheckMark(LEVEL1_MARK, g.page3Switch2CheckX, g.page3Switch2CheckY);
    qdx_scr_PlaceCheckMark(LEVEL0_MARK, g.page3Switch3CheckX, g.page3Switch3CheckY);
    return BUTTONS;
}

// Works by index ranges, so the enumerators of a page must stay together: 13 to 21 are page 2, for
// example. The text-to-speech pair drops out without an engine, the warning point pair without a
// tagged edition. SPARE falls into no range and stays disabled.
bool onPage(int16_t index, int16_t p)
{
    switch (p) {
    case 1: return index >= BAR && index <= TTS_MARK && (ttsSwitch() || (index != TTS && index != TTS_MARK));
    case 2: return index >= REMINDER && index <= WARNING_POINTS_MARK &&
                   (editionTagged() || (index != WARNING_POINTS && index != WARNING_POINTS_MARK));
    case 3: return index >= LEVELS_HEADING && index <= LEVEL0_MARK;
    default: return false;
    }
}

void qdx_scr_SoundSettingsShowPage()
{
    ScreenState& s = state();
    // With fewer buttons than the layout places, the loop below would touch entries that are not
    // set up yet.
    if (s.buttons.count < BUTTONS) return;
    SoundSettingsState& d = page();
    for (int16_t i = SPARE; i < BUTTONS; ++i) s.buttons.buttons[i].enabled = onPage(i, d.page) ? 1 : 0;
    qdx_scr_SetUsable(PREVIOUS, d.page > 1);
    qdx_scr_SetUsable(NEXT, d.page < 3);
    // A focus on the arrow that has no further page moves to the other arrow: arriving on page 3
    // by NEXT leaves PREVIOUS focused.
    if ((s.focus == PREVIOUS && d.page == 1) || (s.focus == NEXT && d.page == 3))
        s.focus = (int8_t)(d.page == 1 ? NEXT : PREVIOUS);
    // A focus left on a button that is not on the new page would point at something disabled, so
    // it falls back to BACK.
    if (s.focus > BACK && s.buttons.buttons[s.focus].enabled == 0) s.focus = BACK;
    for (int16_t i : {INTERVAL_DOWN, INTERVAL_UP, INTERVAL_FIELD}) qdx_scr_SetUsable(i, d.reminderSwitch == 1);
    // The field only shows the interval: it never takes the pen or the focus.
    if (d.reminderSwitch == 1) qdx_hmi_ButtonStore()[INTERVAL_FIELD].state = BUTTON_DISABLED;
}

int32_t choosePage(int16_t p)
{
    // The arrows pass the current page plus or minus one unchecked; a step to 0 or 4 is dropped
    // here.
    if (p < 1 || p > 3 || p == page().page) return SCREEN_SOUND_SETTINGS;
    qdx_hmi_ScreenDraw()->fullRedrawPending = true;
    page().page = p;
    qdx_scr_SoundSettingsShowPage();
    return SCREEN_SOUND_SETTINGS;
}

void setDeviceVolume(int32_t v) { qdx_scr_SetWaveVolume((uint32_t)std::clamp<int32_t>(v, 0, FULL_VOLUME)); }

// The volume the user is moving: heard at once, stored only by OK.
void applyVolume(int32_t v)
{
    page().volume = v;
    setDeviceVolume(v);
}

void qdx_scr_SoundSettingsSave()
{
    SoundSettingsState& d = page();
    NaviParamRecord* p = qdx_hmi_GetParamRecord();
    // Without a record nothing is stored, not even the part that belongs to the route state.
    if (!p) return;
    p->reminderSwitch = d.reminderSwitch;
    if (uint8_t* r = routeState()) {
        // Replaces the low byte and bits 13..15 and carries the other bits over unchanged. The 5
        // km interval with only level 2 off adds 5 and 1 << 15, that is 0x8005.
        uint32_t flags = storedPromptFlags() & ~(0xFFu | PROMPT_LEVEL_BITS);
        flags |= (uint32_t)INTERVAL_KM[std::clamp<int16_t>(d.intervalIndex, 0, 2)];
        for (int level = 0; level < 3; ++level)
            if (d.levelOff[level]) flags |= 1u << (13 + level);
        qdx_core_PutLeU32(r + VC_ROUTE_STATE_PROMPT_FLAGS, flags);
        // The voice is stored first: the speaker follows the dialect only while prompts are
        // synthesised, so set before the switch it would stay the recorded voice's Mandarin one.
        int16_t stored = storedTtsVoice();
        // This overwrites the old voice, which is why it was read first: the two tests below
        // compare old and new, so the speaker is set only when the choice has changed. Without an
        // engine the stored choice stays as it is.
        if (ttsSwitch()) qdx_core_PutLeS16(r + VC_ROUTE_STATE_TTS_VOICE, d.ttsVoice);
        if (stored == 1 && d.ttsVoice == 0) qdx_vc_SetTtsSpeaker(0);
        if (stored == 0 && d.ttsVoice == 1) qdx_vc_SetTtsSpeaker(p->dialect);
    }
    p->muted = d.muted;
    p->warningPointAnnounce = d.warningPointAnnounce;
    p->gpsStateAnnounce = d.gpsStateAnnounce;
    p->volume = d.volume;
    setDeviceVolume(p->volume);
    qdx_scr_SaveSettings(PARAMS_PART_ROUTE_STATE | PARAMS_PART_RECORD);
}

int32_t leave()
{
    // The settings menu has its own way back; any other caller is reached by the id kept when the
    // page was opened.
    if (state().callerId == SCREEN_SETTINGS_MENU) return qdx_scr_SettingsMenuBack(SCREEN_SOUND_SETTINGS);
    return qdx_hmi_SwitchScreen(SCREEN_SOUND_SETTINGS, state().callerId);
}

int32_t qdx_scr_SoundSettingsAction(int16_t index)
{
    SoundSettingsState& d = page();
    switch (index) {
    case PREVIOUS: return choosePage((int16_t)(d.page - 1));
    case NEXT: return choosePage((int16_t)(d.page + 1));
    // Muting leaves ttsVoice alone, so OK still stores the voice chosen before. Choosing a voice,
    // on the other hand, ends the mute.
    case MUTE:
    case MUTE_MARK: d.muted = 1; break;
    case CLIPS:
    case CLIPS_MARK: d.muted = 0, d.ttsVoice = 0; break;
    case TTS:
    case TTS_MARK: d.muted = 0, d.ttsVoice = 1; break;
    case REMINDER:
    case REMINDER_MARK: d.reminderSwitch = d.reminderSwitch == 1 ? 0 : 1; break;
    // The interval buttons are greyed while the reminder is off; a key reaching one anyway
    // changes nothing.
    case INTERVAL_DOWN:
        // Both directions wrap: down from index 0 (2 km) goes to index 2 (10 km), and up from
        // there returns to 2 km.
        if (d.reminderSwitch == 1) d.intervalIndex = (int16_t)(d.intervalIndex <= 0 ? 2 : d.intervalIndex - 1);
        break;
    case INTERVAL_UP:
        if (d.reminderSwitch == 1) d.intervalIndex = (int16_t)(d.intervalIndex >= 2 ? 0 : d.intervalIndex + 1);
        break;
    case GPS_STATE:
    case GPS_STATE_MARK: d.gpsStateAnnounce = d.gpsStateAnnounce == 1 ? 0 : 1; break;
    case WARNING_POINTS:
    case WARNING_POINTS_MARK: d.warningPointAnnounce = d.warningPointAnnounce == 1 ? 0 : 1; break;
    case LEVEL2:
    case LEVEL2_MARK: d.levelOff[2] ^= 1; break;
    case LEVEL1:
    case LEVEL1_MARK: d.levelOff[1] ^= 1; break;
    case LEVEL0:
    case LEVEL0_MARK: d.levelOff[0] ^= 1; break;
    case OK: qdx_scr_SoundSettingsSave(); return leave();
    case BACK:
        // Only the device needs restoring. The working copies can stay as they are, because the
        // next enter loads them afresh.
        if (const NaviParamRecord* p = qdx_hmi_GetParamRecord()) setDeviceVolume(p->volume);
        return leave();
    default: break;
    }
    return SCREEN_SOUND_SETTINGS;
}

void updateItems()
{
    qdx_scr_SoundSettingsShowPage();
    // The layout puts the knob at the zero end, so it has to be moved to the current volume here.
    placeKnob();
    const SoundSettingsState& d = page();
    qdx_scr_ShowRadioMark(MUTE_MARK, d.muted != 0);
    qdx_scr_ShowRadioMark(CLIPS_MARK, !d.muted && d.ttsVoice == 0);
    qdx_scr_ShowRadioMark(TTS_MARK, !d.muted && d.ttsVoice == 1);
    qdx_scr_ShowCheckMark(REMINDER_MARK, d.reminderSwitch == 1);
    qdx_scr_ShowCheckMark(GPS_STATE_MARK, d.gpsStateAnnounce == 1);
    qdx_scr_ShowCheckMark(WARNING_POINTS_MARK, d.warningPointAnnounce == 1);
    // The level marks are inverted: the copy says off, while the check mark says on.
    qdx_scr_ShowCheckMark(LEVEL2_MARK, !d.levelOff[2]);
    qdx_scr_ShowCheckMark(LEVEL1_MARK, !d.levelOff[1]);
    qdx_scr_ShowCheckMark(LEVEL0_MARK, !d.levelOff[0]);
}

void drawContent()
{
    // The field keeps its coordinates while another page is showing, so without this test the
    // interval would be drawn over that page.
    if (page().page != 2) return;
    const ScreenButton& b = qdx_hmi_ButtonStore()[INTERVAL_FIELD];
    int km = INTERVAL_KM[std::clamp<int16_t>(page().intervalIndex, 0, 2)];
    uint16_t text[8] = {};
    int n = 0;
    // The tens digit appears only from 10 on: index 1 gives 5km, index 2 gives 10km. At most four
    // units are written into the eight zeroed ones, so the text stays terminated.
    if (km >= 10) text[n++] = uint16_t('0' + km / 10);
    text[n++] = uint16_t('0' + km % 10);
    text[n++] = 'k';
    text[n++] = 'm';
    qdx_hmi_DrawWideText(TEXT_CENTRE_H | TEXT_CENTRE_V, b.x1, b.y1, b.x2, b.y2, text, (int32_t)geometry().valueTextColour,
                         -1, 3, qdx_scr_Surface());
}

const ScreenTemplate kPage = {
    .id = SCREEN_SOUND_SETTINGS,
    .state = &qdx_scr_State()->settings.sound.screen,
    .layout = layout,
    .action = qdx_scr_SoundSettingsAction,
    .initialFocus = BACK,
    .defaultOkIndex = BACK,
    .backIndex = BACK,
    .okNeedsEnabled = true,
    .commonKeys = COMMON_KEYS_MENU,
    .background = true,
    .panelPicture = 0,
    .titlePicture = 1645,
    .bottomBar = BOTTOM_BAR_ON_FULL_REDRAW,
    .updateButtons = updateItems,
    .hintText = nullptr,
    .drawContent = drawContent,
};

// The left and right keys change the volume only while the knob has the focus, so a press on the
// slider lets the user go on with the keys.
void focusKnob()
{
    state().focus = KNOB;
    qdx_hmi_MarkButtonFocused(KNOB, &state().buttons);
}

// A press on page 1 within the track's height: beside the knob it sets the volume there,
// on the knob it drags it. True when the press was the slider's.
bool sliderPress(const InputEvent* e)
{
    const SoundSettingsGeometry& g = geometry();
    if (page().page != 1 || e->y < g.volumeTrackY || e->y > g.volumeTrackY + qdx_scr_PictureHeight(PIC_BAR)) return false;
    const ScreenButton& knob = qdx_hmi_ButtonStore()[KNOB];
    int a = g.volumeKnobMaxX, b = g.volumeKnobMinX;
    if (e->x >= knob.x1 && e->x <= knob.x2) {
        // Starts from the current volume, because a drag that ends before its first step leaves v
        // untouched.
        int32_t v = page().volume;
        qdx_scr_SoundDragVolume(e, a, b, &v);
        applyVolume(v);
        focusKnob();
        qdx_scr_SoundSaveAndPlaySample();
        return true;
    }
    bool left = e->x >= b - 2 && e->x < knob.x1;
    // The knob's left edge marks the volume, so at full volume the knob reaches one picture width
    // beyond a. A press in that stretch counts too and gives full volume. Both ends allow two more
    // pixels.
    bool right = e->x > knob.x2 && e->x <= a + qdx_scr_PictureWidth(PIC_KNOB) + 2;
    if (!left && !right) return false;
    applyVolume(volumeAt(e->x, a, b));
    qdx_scr_SoundSaveAndPlaySample();
    focusKnob();
    return true;
}

int32_t input(const InputEvent* event)
{
    if (!event) return SCREEN_SOUND_SETTINGS;
    if (event->kind == QDX_INPUT_PEN_DOWN && sliderPress(event)) {
        // The slider has used up this press, including any drag, so no button may remain recorded
        // as pressed.
        state().penDown = -1;
        return SCREEN_SOUND_SETTINGS;
    }
    if (event->kind == QDX_INPUT_KEY) {
        int op = event->keyCode;
        if (op == 62) return qdx_scr_SoundSettingsAction(PREVIOUS);
        if (op == 61) return qdx_scr_SoundSettingsAction(NEXT);
        // Taken before the template sees the keys. Without the knob in focus on page 1, left and
        // right go on to the template.
        if (state().focus == KNOB && page().page == 1 && (op == KEYOP_LEFT || op == KEYOP_RIGHT)) {
            applyVolume(qdx_scr_StepVolume(page().volume, op == KEYOP_RIGHT ? 1 : -1));
            qdx_scr_SoundSaveAndPlaySample();
            return SCREEN_SOUND_SETTINGS;
        }
    }
    int32_t next = qdx_scr_TemplateInput(&kPage, event);
    // Left through a shared key (the map, the menus, the search) the page is left as back
    // leaves it: the volume moved here was never taken, so the device plays the stored one.
    if (next != SCREEN_SOUND_SETTINGS && event->kind == QDX_INPUT_KEY && (kPage.commonKeys & keyOpBit(event->keyCode)))
        qdx_scr_SoundSettingsUndoPreview();
    return next;
}

int32_t qdx_scr_SoundSettingsEnter()
{
    qdx_scr_TemplateEnter(&kPage);
    SoundSettingsState& d = page();
    d.page = 1;
    NaviParamRecord* p = qdx_hmi_GetParamRecord();
    // In this output mode the record first takes over the device's own volume, so the slider
    // starts at what is heard and Back returns to that same value.
    if (p && qdx_hmi_DeviceConfig()->voiceOutputMode == 0) p->volume = (int32_t)qdx_scr_GetWaveVolume();
    uint32_t flags = storedPromptFlags();
    d.volume = p ? std::clamp<int32_t>(p->volume, 0, FULL_VOLUME) : 0;
    d.muted = p ? p->muted : 0;
    d.ttsVoice = ttsSwitch() ? (int16_t)(storedTtsVoice() == 1 ? 1 : 0) : 0;
    d.reminderSwitch = p ? p->reminderSwitch : 1;
    d.intervalIndex = intervalIndexOf(flags);
    d.gpsStateAnnounce = p ? p->gpsStateAnnounce : 0;
    d.warningPointAnnounce = p ? p->warningPointAnnounce : 0;
    // With flags 0x4005 bit 14 is set, so level 1 is off and the other two are on; the low byte 5
    // has already given interval index 1.
    for (int level = 0; level < 3; ++level) d.levelOff[level] = (flags >> (13 + level)) & 1u ? 1 : 0;
    qdx_scr_SoundSettingsShowPage();
    return 0;
}
int32_t qdx_scr_SoundSettingsOpen(int32_t callerId, intptr_t argument)
{
    state().callerId = callerId;
    state().argument = argument;
    return qdx_scr_SoundSettingsEnter();
}
// Does not go through enter, so the page number and the unsaved choices survive. The layout places
// the buttons of all pages again, so the current page has to be shown anew.
int32_t qdx_scr_SoundSettingsRelayout(int32_t previousId)
{
    qdx_scr_TemplateRelayout(&kPage, previousId);
    qdx_scr_SoundSettingsShowPage();
    return 0;
}
int32_t draw(const ScreenEntry*) { return qdx_scr_TemplateDraw(&kPage); }

}  // namespace

// Mute and voice are the stored ones, not the page's copies: with clips stored, the sample remains
// a clip after text-to-speech is chosen, until OK. The loudness is whatever the device was set to
// before the call.
void qdx_scr_SoundSaveAndPlaySample()
{
    qdx_scr_SaveSettings(PARAMS_PART_RECORD);
    const NaviParamRecord* p = qdx_hmi_GetParamRecord();
    if (!p || p->muted) return;
    if (!ttsSwitch() || storedTtsVoice() != 1) {
        VoiceValue prompt = 0;
        qdx_vc_SpeakPrompt(1, &prompt);
    } else {
        qdx_vc_SpeakText(qdx_vc_VoiceText(VC_TEXT_VOLUME_SAMPLE, u"这是当前音量"));
    }
}

// Runs its own polling loop and returns only when input ends the drag or the poll limit is
// reached. The position is read about every 10 ms, but volume and screen follow at most every 150
// ms. A shorter touch leaves *volume as it was passed in.
void qdx_scr_SoundDragVolume(const InputEvent* event, int32_t a, int32_t b, int32_t* volume)
{
    if (!event || !volume) return;
    bool ownPage = qdx_hmi_GetCurrentScreenId() == SCREEN_SOUND_SETTINGS;
    int x = event->x, y = event->y;
    uint32_t last = qdx_plat_GetTickCount();
    for (int poll = 0; poll < DRAG_MAX_POLLS; ++poll) {
        GfxPolledInput in{};
        if (qdx_gfx_PollInput(&in)) break;  // the pen was lifted (or a key came)
        if (in.kind == 1) x = in.x, y = in.y;
        if (qdx_plat_GetTickCount() - last < DRAG_PERIOD_MS) {
            qdx_plat_Sleep(DRAG_POLL_MS);
            continue;
        }
        last = qdx_plat_GetTickCount();
        // On the upright bar y grows downwards, so it is mirrored first: with a = 200 and b = 100,
        // y = 120 becomes 180, which is 80 pixels of 655 each, or 52400.
        if (ownPage) {
            *volume = volumeAt(x, a, b);
            // The knob is placed from this copy, so it must be set before the redraw below for the
            // knob to follow the pen.
            page().volume = *volume;
        } else {
            // The map screens' volume bar stands upright: a is its bottom, b its top.
            *volume = volumeAt(a - y + b, a, b);
            qdx_scr_TouchVolumeBar();
        }
        setDeviceVolume(*volume);
        qdx_hmi_DrawCurrentScreen();
    }
}

// Changes the working copy only. OK writes that copy over the record, so a mute set elsewhere
// would be lost if it were not entered here as well.
void qdx_scr_SoundSetMuteCopy(int value) { page().muted = value ? 1 : 0; }

void qdx_scr_SoundSettingsUndoPreview()
{
    const NaviParamRecord* p = qdx_hmi_GetParamRecord();
    if (!p) return;
    setDeviceVolume(p->volume);
    // The page may stay (a destination that cannot be planned): its knob shows the device.
    page().volume = std::clamp<int32_t>(p->volume, 0, FULL_VOLUME);
}

const ScreenEntry qdx_scr_SoundSettingsScreen = {
    .id = SCREEN_SOUND_SETTINGS,
    .draw = draw,
    .input = input,
    .enter = qdx_scr_SoundSettingsEnter,
    .open = qdx_scr_SoundSettingsOpen,
    .relayout = qdx_scr_SoundSettingsRelayout,
};
