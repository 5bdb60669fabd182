// What the map screens share: the frame composer that every map screen draws through, the
// redraw flags of the whole program, the guidance panel and the remaining distance and
// time, the texts over the map, the common map buttons with their volume and zoom bars,
// automatic zoom, panning, dragging and the pen's hit areas, the prompts the map screens
// schedule, and the helpers around the followed track, the road class and the clock.
//
// Everything runs on the user-interface thread. The state is the map screens' part of the
// screens' record (`MapScreensState`, screens/scr_state.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/hmi.h"

struct MapViewport;
struct LayoutRect;

// ---- frame composer and redraw flags

void qdx_scr_DrawMapFrame(int32_t centreX, int32_t centreY, int split, int8_t eventPanel);
// A whole-screen frame with the guidance output switched off: the map of one point, with no
// maneuver markers of the route ahead over it.
void qdx_scr_DrawMapFrameWithoutGuidance(int32_t centreX, int32_t centreY);
// Compares the centre, zoom and view mode with the last frame; the full-redraw flag.
uint8_t qdx_scr_MapViewChanged(int32_t centreX, int32_t centreY);
uint8_t qdx_scr_IsFullRedrawPending();
void qdx_scr_RequestFullRedraw(uint8_t on);
bool qdx_scr_ButtonNeedsRedraw(int slot, const void* text, uint8_t visible, uint8_t alwaysRedraw);
// The shown buttons that reach into the rectangle (inclusive) are drawn again by this frame's
// button pass: something was drawn over them although nothing of theirs changed.
void qdx_scr_RedrawButtonsOver(int x1, int y1, int x2, int y2);
int32_t qdx_scr_GetMapChangedFlag();
void qdx_scr_RequestMapRedraw();
void qdx_scr_RequestMapRedrawAndSave();
void qdx_scr_SetCurrentScreenId(int32_t id);
int32_t qdx_scr_GetCurrentScreenId();
bool qdx_scr_IsMapViewScreen();
bool qdx_scr_IsMapViewScreenId(int32_t id);
bool qdx_scr_IsVehicleMapScreen();
bool qdx_scr_IsPortraitScreen();
// The y of a cursor screen's bar toggle of the given height: in the portrait sets it moves
// down by the status items' offset while the bar is hidden, but no further than the screen's
// bottom edge (480x640 keeps its toggle at the bottom already, and the whole offset would
// put it almost wholly off the screen).
int qdx_scr_BarToggleY(int y, int height, bool barHidden);
// The 3D view's pitch, the screen class's own (the layout set gives it): the map is drawn
// with it and every point over the map is placed with it.
int32_t qdx_scr_MapPitch3D();
void qdx_scr_MapToScreen(int32_t x, int32_t y, int32_t centreX, int32_t centreY, int16_t* outX, int16_t* outY);
// A map segment's two ends on the screen with the last frame's view. An end further off than
// a screen coordinate holds is first brought along the segment towards the other end (when
// that one is near), so the two screen points keep the segment's direction.
void qdx_scr_MapSegmentToScreen(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t centreX, int32_t centreY,
                                int32_t* sx0, int32_t* sy0, int32_t* sx1, int32_t* sy1);
void qdx_scr_DrawVehicleSymbol();
void qdx_scr_DrawPositionMarker();
// The map at the receiver's raw position with the vehicle in the screen centre (the skin
// preview).
void qdx_scr_DrawMapAtGpsPosition();
// Whether the core may redraw the edit line: not on the keyword search until the region
// screen raised its one-shot leave.
bool qdx_scr_EditLineMayRedraw();
void qdx_scr_RaiseEditLineRedraw();
void qdx_scr_DrawMapBottomPicture();
// The whole screen dimmed while dead reckoning estimates the position.
void qdx_scr_DimWhileDeadReckoning();
// The test-edition notice under the map of a w x h screen: centred on the screen's middle in
// the band from h - 90 to h - 60, as wide as the text needs but clear of the right-hand
// map buttons, a longer text in even lines stacked upward from that band at the font's
// own pitch. Where the bottom-middle button of the portrait map screens reaches into that
// band across the notice, the band ends on the button's top. The lines keep clear of the
// symbol in the rectangle from (symbolLeft, symbolTop) to (symbolRight, symbolBottom),
// inclusive (the vehicle at the map's anchor; none when symbolRight < symbolLeft): a stack
// that would reach it from below is set just above it instead. The count areas of above
// are drawn over the notice as the button is (the bottom strip, the clock, the remaining
// distance and time): one that reaches into the band across the notice ends it on its top,
// and so on up while another one reaches into the band so raised.
void qdx_scr_DrawFooterNotice(const uint16_t* text, int w, int h, int surface, int symbolLeft, int symbolTop,
                              int symbolRight, int symbolBottom, const LayoutRect* above, int count);
void qdx_scr_DrawSatelliteCount(int16_t variant);
// The satellite count the status bar shows for a count in use: 0..16, at least 3.
int32_t qdx_scr_ShownSatelliteCount(int32_t inUse);
// The count qdx_scr_DrawSatelliteCount(variant) draws now, -1 when it draws none.
int32_t qdx_scr_SatelliteCountToDraw(int16_t variant);
int32_t qdx_scr_GetSkinValueByIndex(int32_t index);
// The vehicle picture of a view mode and heading: 1..72 in north-up, 1 in heading-up, 0
// for the 3D picture (its own), -1 for none.
int32_t qdx_scr_VehiclePictureNumber(int16_t viewMode, int32_t heading);
// Frames the composer rendered since the run began (a frame it found unchanged is not one).
uint32_t qdx_scr_ComposedFrameCount();
// The viewport of the last composed frame.
const MapViewport* qdx_scr_LastViewport();

// ---- guidance panel, remaining distance and time

void qdx_scr_DrawGuidancePanel(int surface);
void qdx_scr_DrawRemainingDistanceTime(int16_t variant, int drawTime);
void qdx_scr_DrawRemainingDistanceDigits(int16_t variant, double distance, const uint16_t* unit);
void qdx_scr_DrawRemainingTimeDigits(int16_t variant, int32_t hours, int32_t minutes);
// Where the map screens draw the remaining distance (its whole field) and the remaining time
// (room for three digits of hours), as the two functions above place them now.
void qdx_scr_RemainingDistanceTimeAreas(LayoutRect* distance, LayoutRect* time);
int32_t qdx_scr_EstimateRemainingTime(double distance, int32_t routeTime, const uint16_t* unit);
void qdx_scr_DrawDigitPicture(int32_t digit, int x, int y);
// A sign the digit set has no picture for (colon, point, unit letters, dash) in a digit's cell.
void qdx_scr_DrawDigitGlyph(uint16_t ch, int x, int y);
// The panel's rows as they are decided (entry index per row, -1 empty; kind 1..3 per row).
struct GuidancePanelRows {
    int8_t entry[3];
    int8_t kind[3];
};
GuidancePanelRows qdx_scr_GuidancePanelRows(const struct GuidanceOutput* out);
// The picture of a panel row (0..2) for an event kind (1..3); 0 for none.
int32_t qdx_scr_GuidancePanelPicture(int row, int kind);
// "%d.%d%s" of a distance in the large unit, cut, not rounded.
void qdx_scr_FormatPanelDistance(int32_t metres, uint16_t* out, size_t units);
// The remaining time shown for a distance and time: seconds (at least 60).
int32_t qdx_scr_ShownRemainingTime(double distanceMetres, int32_t routeSeconds, double averageKmh, bool demoRunning);

// ---- map texts

void qdx_scr_DrawCurrentRoadName(int32_t x, int32_t y, int8_t eventPanel);
// The road-name bar of the cursor screens: the name of the nearest object at the point,
// looked up again only when the point moved, with its place appended when the settings ask.
void qdx_scr_DrawPointRoadName(int32_t x, int32_t y, int surface);
// The same with the point's own name (non-null) in place of the nearest object's.
void qdx_scr_DrawPointRoadNameOwn(int32_t x, int32_t y, const uint16_t* ownName, int surface);
// Appends "(place)" of the point to a non-empty text.
void qdx_scr_FormatNameWithKeyword(int32_t x, int32_t y, uint16_t* text, size_t units, bool lookUp);
// What a cursor screen shows over its point: the POI found there (marker and name), else
// the road-name bar of the point.
void qdx_scr_DrawCursorOverlay(int32_t x, int32_t y);
void qdx_scr_DrawNextRoadLine();
// The box the next-road line fits its name into (inclusive): the layout's, ended before the
// first shown button that starts inside it. The buttons are drawn over the line afterwards,
// and where their pictures are wider than the layout allowed for they would hide the end of
// the name, the ".." of a cut one above all, so that it read as another whole name.
void qdx_scr_NextRoadNameBox(int* x1, int* y1, int* x2, int* y2);
void qdx_scr_DrawDistanceDigits(double distance, const uint16_t* unit);
void qdx_scr_DrawNextTurnInfo(const void* secondRect);
void qdx_scr_DrawNextEventOnMap(const void* secondRect);
// The junction view's turn-info text: "%d.%d%s %s", the distance to the maneuver with one
// decimal digit in the small unit, from 1000 on in the large one, and the road after it.
void qdx_scr_TurnInfoText(const struct Maneuver& m, uint16_t* out, size_t units);
void qdx_scr_DrawLineToChosenPoint(int32_t centreX, int32_t centreY);
int32_t qdx_scr_PlaceLabelNearPoint(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t* outX, int32_t* outY);
// "%dm" below 1000 m, else "%d.%dkm" with the decimal cut.
void qdx_scr_FormatMapDistance(int32_t metres, uint16_t* out, size_t units);
// The turn picture of a next-road line for a maneuver's direction code (0..6; others
// straight on), drawn at the line's picture place.
int32_t qdx_scr_NextRoadPicture(int32_t directionCode);
void qdx_scr_DrawNextRoadPicture(int32_t directionCode);
// The via point (1 or 2, as the settings record numbers them) that a route's via number
// names. Re-planning drops the legs already driven while their via points stay set, so the
// route's numbers then start after the via points passed. Numbers below 1 (the destination's
// 0, the start's -1) come back as given.
int32_t qdx_scr_RouteViaNumber(int32_t routeNumber);
// The name of the next-road line: the road after the event, or the route point reached.
void qdx_scr_NextRoadName(const struct Maneuver& m, uint16_t* out, size_t units);
// Draws a name in a box at the largest text size up to `kind` that shows it whole; a name
// that fits none is cut to its main part and then, marked with "..", at the box's edge.
void qdx_scr_DrawFittedText(int flags, int x1, int y1, int x2, int y2, const uint16_t* text, int32_t colour, int kind,
                            int surface);

// ---- common map buttons and popup bars

enum { COMMON_MAP_BUTTONS = 9 };
int16_t qdx_scr_SetupCommonMapButtons(int32_t screenId, int16_t first);
// The slot of the common block's first button (the volume) on the map screen laid out last.
int16_t qdx_scr_CommonMapButtonsFirst();
void qdx_scr_UpdateCommonMapButtons(int16_t first);
void qdx_scr_UpdateGpsButton(int16_t first);
// The view-mode button's face: north-up's, 3D's, or in heading-up the compass of the
// vehicle's heading (`qdx_scr_CompassStep`: north lies 10 x step degrees clockwise from the
// top of the turned map, for a heading counted counter-clockwise from east).
void qdx_scr_UpdateViewModeButton(int16_t first);
int32_t qdx_scr_CompassStep(int32_t heading);
void qdx_scr_ShowCommonMapButtons(int16_t first, bool visible);
int32_t qdx_scr_CommonMapButtonAction(int16_t index, int16_t first, int32_t screenId);
int32_t qdx_scr_VolumeBarKey(const InputEvent* event);
void qdx_scr_ZoomPresetFocused(int16_t first, int16_t focus);
void qdx_scr_ShowVolumeBar(bool shown);
void qdx_scr_HideVolumeBar();
void qdx_scr_TouchVolumeBar();
void qdx_scr_ShowZoomBar(bool shown);
void qdx_scr_HideZoomBar();
bool qdx_scr_IsZoomBarShown();
int32_t qdx_scr_ExpireVolumeBar();
int32_t qdx_scr_ExpireZoomBar();
void qdx_scr_ZoomStepWithBar(int zoomIn);
void qdx_scr_SetWaveVolume(uint32_t v);
uint32_t qdx_scr_GetWaveVolume();
// One step of the volume bar's keys: up (+1) or down (-1) from a volume.
int32_t qdx_scr_StepVolume(int32_t volume, int direction);
// The zoom bar and its presets drawn over the map when shown.
void qdx_scr_DrawPopupBars();

// ---- automatic zoom

void qdx_scr_UpdateAutoZoom();
// One step from the junction decision, the panel decision, the distance to the next event
// and the nearest panel event's distance (what qdx_scr_UpdateAutoZoom asks guidance).
void qdx_scr_AutoZoomStep(bool junction, bool panelEvent, int32_t distance, int32_t panelDistance);
int16_t qdx_scr_ChooseAutoZoom(int kind, int32_t distance);
void qdx_scr_GetEventDistances(int32_t out[5]);
int32_t qdx_scr_MinEventDistance(const int32_t* list, int count);
void qdx_scr_RestoreUserZoom();
void qdx_scr_MarkUserZoom();
int32_t qdx_scr_FineZoomOffset();

// ---- pan, drag and hit areas

// The pan direction code (241..248) of an arrow key's operation: up, down, left, right, then
// the diagonals; 0 for any other key.
uint16_t qdx_scr_PanDirectionOfKey(int op);
void qdx_scr_PanMapByDirection(int32_t* panPoint, uint16_t direction, void (*redraw)());
void qdx_scr_DragMapTowardsPen(const InputEvent* penDown, int32_t* panPoint, void (*redraw)());
int32_t qdx_scr_MapLongPress(int32_t ownId, int32_t targetId, const InputEvent* event);
bool qdx_scr_IsPenOnMap(int32_t x, int32_t y);
// Whether (x, y) lies on the row of a result map's previous and next buttons, from the left
// of the one to the right of the other at the height of the second (edges inside): a tap
// there, also on a greyed button, is no tap on the map.
bool qdx_scr_IsPenOnPagingButtons(int16_t previous, int16_t next, int32_t x, int32_t y);
bool qdx_scr_IsPenOnPointSymbol(int32_t x, int32_t y);
int32_t qdx_scr_MapPenHitArea(const InputEvent* event);
bool qdx_scr_IsDragInProgress();
// The step of a configured pan or drag step: 1..25, anything else 1.
int32_t qdx_scr_PanStep(int32_t configured);

// ---- prompts of the map screens, junction view query

void qdx_scr_MapPromptPass();
int32_t qdx_scr_QueryJunctionView(uint8_t* panelEvent);
void qdx_scr_PlayPrompts(int32_t count, const intptr_t* items);
void qdx_scr_PlayPromptOne();
void qdx_scr_PlayPromptTwo();
void qdx_scr_RepeatGuidancePrompt();
// The unit texts and conversion of every distance on a map screen.
int32_t qdx_scr_UnitText(int32_t code, int large, uint16_t* out);
void qdx_scr_DistanceUnitText(int large, uint16_t* out);
double qdx_scr_ConvertDistance(int large, double metres);

// ---- points of interest at a map point

struct SearchResult;
// Probes (x, y) for points of interest of the shown categories; the count found (0 when
// the categories are off, none are chosen or the zoom level is above 4).
int16_t qdx_scr_FindPoisAtMapPoint(int32_t x, int32_t y);
// The probe at the chosen point, except on the screens that follow the vehicle.
int16_t qdx_scr_FindPoisAtChosenPoint();
// The probe radius around a screen point at the current zoom level.
int32_t qdx_scr_PenSearchRadius(int32_t x, int32_t y);
int16_t qdx_scr_PoiFoundCount();
// Closes the points-of-interest box: what the last probe found belongs to a point the
// cursor left.
void qdx_scr_ClosePoiInfo();
const SearchResult* qdx_scr_FoundPoi();
const SearchResult* qdx_scr_PoiResults();
// The marker over the chosen point and the point's name in the road-name bar.
void qdx_scr_DrawPoiLabelAtPoint(const SearchResult* poi);

// ---- stored places on the map

int32_t qdx_scr_IsRouteEndPoint(int32_t x, int32_t y);
// The prompt of the stored place the vehicle nears (999 and 1000 speak the caption of the
// prompt choices' last row), or -1.
int32_t qdx_scr_NearestStoredPlace();
// The alert prompt of the place the last search found nearest; -1 none.
int16_t qdx_scr_NearestPlaceAlert();
void qdx_scr_AnnounceNearbyPlace();
// The prompt pass's part for the nearest stored place: adds its item to the list, or, for
// a text with the clip voice, plays what is collected or the text alone and returns 1
// (nothing more is played in this pass).
int32_t qdx_scr_PlacePromptItem(intptr_t* items, int32_t* count, int32_t capacity);
int32_t qdx_scr_FindStoredPlaceAtPen(int32_t x, int32_t y);
void qdx_scr_SetSelectedPlace(int32_t index);
int32_t qdx_scr_GetSelectedPlace();
void qdx_scr_DrawSelectedPlaceLabel();
int qdx_scr_DrawJunctionRoadNames(const void* picture, const uint16_t* name1, const uint16_t* name2, int surface);
void qdx_scr_DrawMapOverlayPicture(int split);

// ---- track helpers, road class, clock, zoom step

struct TrackRecord;
// The followed track and its replay counter (set by the track follow screen).
void qdx_scr_SetFollowedTrack(const TrackRecord* track);
int32_t qdx_scr_NextTrackReplayPoint(int32_t unused1, int32_t unused2, int32_t* x, int32_t* y, int32_t* endFlag);
int32_t qdx_scr_IsOffTrack();
void qdx_scr_WarnOffTrack();
int32_t qdx_scr_GetRoadClass();
void qdx_scr_GetRoadClassSpeedLimit(int32_t* limit, int32_t* alertOn);
void qdx_scr_DrawClock();
void qdx_scr_DrawStatusClock();
int32_t qdx_scr_ZoomStep(int zoomIn);

// ---- main map

// The main map's buttons in the shared store (also where the button guide shows them).
int16_t qdx_scr_MainMapLayout();
void qdx_scr_MainMapShowButtons();
void qdx_scr_MainMapHideButtons();
void qdx_scr_MainMapStartHideTimer();
void qdx_scr_MainMapStopHideTimer();
void qdx_scr_MainMapHideTimer(uint32_t timerId);
bool qdx_scr_MainMapButtonsHidden();
// The start and destination change places (names stay); the route is planned anew.
void qdx_scr_SwapRouteEnds();
// The region the vehicle drives into, told by the screens that follow it: the lookup of a
// frame (the change report it gives, with "entering <region>" kept), then its announcement,
// which waits while a more urgent prompt plays.
int qdx_scr_LookUpRegionChange(int32_t x, int32_t y);
void qdx_scr_SpeakRegionChange(int changed);
// What tells the next maneuver from the one before (its junction, place and type; 0 with
// none ahead): the screens that follow the vehicle open their junction view again on a change.
uint32_t qdx_scr_ManeuverChangeValue();

// The map screens' services handed to the core at start-up, and their state's first values.
void qdx_scr_InstallMapScreenServices();
const struct HmiScreenDrawServices* qdx_scr_MapDrawServices();
