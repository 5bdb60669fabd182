// The import loop the route and the track import share, their notices, and the checks of
// records that come from another unit.
//
// A record of an exchange file was written elsewhere, maybe by a damaged or hostile unit:
// its name must end within its 20 units and not be empty, and its counts must stand for
// points the record holds and the screens can walk. A record that fails is left out and
// told once at the end; the records around it are imported.
#include <cstring>

#include "base/qdx_bytes.h"
#include "core/hmi_texts.h"
#include "core/widgets/hmi_string.h"
#include "screens/destinations/scr_exchange.h"
#include "screens/map/scr_route_screens.h"
#include "screens/scr.h"
#include "screens/scr_state.h"

namespace {

// The mode is the popup's last answer and outlives the popup, since the loop returns while the
// question is open. The loop tests only MODE_OVERWRITE_ALL and MODE_STOP; the two ask modes both
// lead to a question at the next taken name.
enum : int16_t { MODE_ASK = 0, MODE_ASK_AFTER_SKIP = 1, MODE_OVERWRITE_ALL = 3, MODE_STOP = 4 };
constexpr int CONFLICT_QUESTION = 0;  // of the import conflict texts
constexpr int TEXT_IMPORT_CHECK = 0;

int16_t& mode() { return qdx_scr_State()->importConflictMode; }
const MessageTextTable* texts() { return qdx_hmi_MessageTexts(); }

int32_t askConflict(const ExchangeImporter* im, int32_t existing)
{
    ImportConflictRequest& r = qdx_scr_State()->importConflict;
    r.existingIndex = (int16_t)existing;
    std::memset(r.title, 0, sizeof r.title);
    std::memset(r.text, 0, sizeof r.text);
    qdx_hmi_WideCopy(r.title, DIALOG_TEXT_UNITS, qdx_hmi_TextW(&texts()->boxTitle[0]));
    static const uint16_t QUOTE[] = {'"', 0};
    qdx_hmi_WideCopy(r.text, 2 * DIALOG_TEXT_UNITS, QUOTE);
    // The stored name is cut to 19 units in a local copy, so the append below meets a terminator
    // even if all 20 stored units are filled.
    uint16_t name[20] = {};
    if (const uint16_t* n = im->storedName(existing)) std::memcpy(name, n, sizeof name);
    name[19] = 0;
    qdx_hmi_WideAppend(r.text, 2 * DIALOG_TEXT_UNITS, name);
    qdx_hmi_WideAppend(r.text, 2 * DIALOG_TEXT_UNITS, qdx_hmi_TextW(&texts()->importConflict[CONFLICT_QUESTION]));
    return qdx_scr_ImportConflictPopupOpen(im->screenId, 0);
}

// Runs when no ticked record is left. The refused count decides between the notice, which goes on
// to the list screen, and going there directly.
int32_t finish(const ExchangeImporter* im)
{
    ImportProgress* p = im->progress;
    p->running = false;
    im->save();
    if (im->finished) im->finished();
    if (p->refused > 0) {
        p->refused = 0;
        return qdx_scr_ExchangeNotice(im->screenId, im->listScreen, qdx_hmi_TextW(&texts()->boxTitle[0]),
                                      qdx_hmi_TextW(&texts()->importCheck[TEXT_IMPORT_CHECK]), 1);
    }
    return qdx_hmi_SwitchScreen(im->screenId, im->listScreen);
}

}  // namespace

int32_t qdx_scr_ExchangeImportRun(const ExchangeImporter* im)
{
    ImportProgress* p = im->progress;
    // Starting after the current record lets a return from the popup go on without handling the
    // same record twice: with 0, 2 and 3 ticked and a conflict at 2, the next run starts at 3.
    for (int32_t i = p->current + 1; i < im->recordCount() && mode() != MODE_STOP; ++i) {
        if (!im->ticked(i)) continue;
        // Set before the read, so that a refused or questioned record also counts as passed.
        p->current = i;
        if (!im->read(i)) {
            ++p->refused;
            continue;
        }
        int32_t existing = im->findSameName();
        // Leaves the loop with the record still in the importer's buffer, where the answer's
        // overwrite finds it.
        if (existing >= 0 && mode() != MODE_OVERWRITE_ALL) return askConflict(im, existing);
        if (existing >= 0) {
            im->overwrite(existing);
        } else if (!im->append()) {
            p->running = false;
            im->save();
            if (im->finished) im->finished();
            return im->listFull();
        }
    }
    if (mode() == MODE_STOP) {
        // Nothing is saved here because the stop answer has already done so.
        p->running = false;
        return im->screenId;
    }
    return finish(im);
}

// Carries out the answer for the one questioned record only; the loop goes on in a later run. A
// skip stores nothing, as the current index already stands on that record.
void qdx_scr_ExchangeAnswer(const ExchangeImporter* im, int answer, int16_t existing)
{
    switch (answer) {
    case EXCHANGE_OVERWRITE:
        mode() = MODE_ASK;
        im->overwrite(existing);
        break;
    case EXCHANGE_SKIP: mode() = MODE_ASK_AFTER_SKIP; break;
    case EXCHANGE_OVERWRITE_ALL:
        mode() = MODE_OVERWRITE_ALL;
        im->overwrite(existing);
        break;
    // Every value other than the three above counts as a stop.
    default:
        mode() = MODE_STOP;
        im->progress->running = false;
        im->save();
        break;
    }
}

int32_t qdx_scr_ExchangeImportStart(const ExchangeImporter* im, void (*const answers[4])(int16_t))
{
    ImportProgress* p = im->progress;
    ImportConflictRequest& r = qdx_scr_State()->importConflict;
    mode() = MODE_ASK;
    // The run begins at current + 1, hence at record 0.
    p->current = -1;
    p->refused = 0;
    p->running = true;
    // The handlers must be in place before the run, which may open the popup at its first record.
    r.onOverwrite = answers[EXCHANGE_OVERWRITE];
    r.onSkip = answers[EXCHANGE_SKIP];
    r.onOverwriteAll = answers[EXCHANGE_OVERWRITE_ALL];
    r.onStop = answers[EXCHANGE_STOP];
    return qdx_scr_ExchangeImportRun(im);
}

// The running flag is false once an import has finished, stopped or met a full list, so a late
// return from the popup does not restart it.
bool qdx_scr_ExchangeImportResumes(const ExchangeImporter* im, int32_t previousId)
{
    return previousId == SCREEN_IMPORT_CONFLICT && im->progress->running && mode() != MODE_STOP;
}

ExchangeScreensState* qdx_scr_ExchangeState() { return &qdx_scr_State()->exchange; }

bool qdx_scr_ExchangeNameValid(const uint16_t* name)
{
    if (!name || name[0] == 0) return false;
    // Unit 0 is already known to be filled; a terminator at index 19 is the last accepted, so 19
    // characters pass and 20 fail.
    for (int i = 1; i < 20; ++i)
        if (name[i] == 0) return true;
    return false;
}

bool qdx_scr_RouteImportRecordValid(const SavedRoute* r)
{
    return r && qdx_scr_ExchangeNameValid(r->name) && qdx_scr_RouteListRecordUsable(r);
}

bool qdx_scr_TrackImportRecordValid(const TrackRecord* t)
{
    if (!t || !qdx_scr_ExchangeNameValid(t->name)) return false;
    // A track without points is refused, one filled exactly to capacity is accepted.
    if (t->pointCount < 1 || t->pointCount > TRACK_POINT_CAPACITY) return false;
    return t->followed == 0 || t->followed == 1;
}

int32_t qdx_scr_ExchangeNotice(int32_t opener, int32_t returnScreen, const uint16_t* title, const uint16_t* text,
                               uint16_t buttonStyle)
{
    // The request is shared state, so it is emptied first and no field of an earlier dialog
    // carries over.
    DialogRequest* d = &qdx_scr_State()->dialog;
    *d = DialogRequest{};
    d->returnScreen = returnScreen;
    d->icon = 0;
    d->buttonStyle = buttonStyle;
    qdx_hmi_WideCopy(d->title, DIALOG_TEXT_UNITS, title);
    qdx_hmi_WideCopy(d->text, DIALOG_TEXT_UNITS, text);
    return qdx_scr_MessageBoxShow(opener, 1);
}
