// ScreenPlaces: the one table of the 1280x720 window's places that the window tests click and read,
// and that the window tools read too (tools/tavolin_window.py parses this file: one definition per
// statement, `inline constexpr Point|ScreenRect NAME{…};` or `NAME[] = {{…}, …};`, numbers only).
// Points count from the window's top-left corner; the layout is two thirds of the 1920x1080 design.
// WindowLayout moves a place into a window of another size.
#pragma once

#include <string_view>
#include <vector>

#include "ScreenReading.h"

namespace e2e::places {

// Start-up: the title and the left end of the progress bar.
inline constexpr ScreenRect BOOT_TITLE{500, 320, 280, 60};
inline constexpr Point BOOT_BAR_START{415, 418};

// The child's list. The top bar's title, the quiet parent entry at its right.
inline constexpr ScreenRect TOP_BAR_TITLE{480, 20, 320, 50};
inline constexpr Point PARENT_ENTRY{1196, 43};
// The first row's thumbnail (a tap opens its channel), its name, the whole line of the name, and a
// point of the thumbnail's picture.
inline constexpr Point FIRST_CHANNEL{200, 330};
inline constexpr ScreenRect FIRST_ROW_NAME{290, 280, 400, 40};
inline constexpr ScreenRect FIRST_ROW_NAME_LINE{290, 275, 600, 52};
inline constexpr Point FIRST_THUMBNAIL{145, 275};
// The first category header and the first two rows, in the middle of the list.
inline constexpr Point FIRST_HEADER{640, 223};
inline constexpr Point FIRST_ROW{640, 300};
inline constexpr Point SECOND_ROW{640, 400};
// The list below where its category header sticks once scrolled.
inline constexpr ScreenRect BELOW_STICKY_HEADER{130, 140, 1020, 575};
// The bundled list: the cartoons' header, the first cartoon's name and picture, two channels' rows.
inline constexpr Point CARTOONS_HEADER{400, 628};
inline constexpr ScreenRect FIRST_CARTOON_NAME{290, 380, 400, 40};
inline constexpr Point FIRST_CARTOON_THUMBNAIL{145, 375};
inline constexpr Point PBS_KIDS_ROW{400, 502};
inline constexpr Point BIG_BUCK_BUNNY_ROW{400, 400};
// Where the pointer rests while keys are typed: the window's bottom-left corner, on no control.
inline constexpr Point WINDOW_BOTTOM_LEFT{2, 716};
// Two points of the background left and low in the window: warm on the list, night blue on the limit
// and night screens; the moon of those screens.
inline constexpr Point BACKGROUND_LEFT{200, 400};
inline constexpr Point BACKGROUND_LOW{640, 600};
inline constexpr Point MOON{626, 200};

// A channel's page. The toolbar's "✕ Mes chaînes" (a point and the whole button), ◀ and a point of its
// face beside the glyph; where the page shows under the toolbar; a video in its bottom right corner.
inline constexpr Point CLOSE_PAGE{136, 40};
inline constexpr ScreenRect CLOSE_PAGE_BUTTON{16, 9, 240, 62};
inline constexpr Point PAGE_BACK{315, 40};
inline constexpr Point PAGE_BACK_FACE{290, 22};
inline constexpr ScreenRect PAGE_AREA{0, 100, 1280, 600};
inline constexpr ScreenRect VIDEO_AREA{1124, 604, 152, 112};
// The loading cover's channel name. The failure panel's title, "Réessayer" and "Retour aux chaînes".
inline constexpr ScreenRect LOADING_NAME{340, 478, 600, 60};
// A point of the loading cover's picture, of a page's middle, and of a page's top under the top mask.
inline constexpr Point LOADING_PICTURE{500, 300};
inline constexpr Point PAGE_MIDDLE{640, 300};
inline constexpr Point PAGE_TOP_BAND{640, 120};
inline constexpr ScreenRect FAILURE_TITLE{200, 260, 880, 60};
inline constexpr Point RETRY{640, 440};
inline constexpr Point BACK_TO_CHANNELS{640, 593};

// The PIN door: its title, the message under its dots, its keys by digit ("0" first), a corner of key
// 5's face away from its digit, a point of the veil beside the keypad's card.
inline constexpr ScreenRect DOOR_TITLE{430, 58, 420, 46};
inline constexpr ScreenRect DOOR_MESSAGE{440, 166, 400, 36};
inline constexpr Point PIN_KEYS[] = {{640, 549}, {543, 250}, {644, 250}, {746, 250}, {543, 350},
                                     {640, 350}, {741, 350}, {538, 448}, {640, 448}, {741, 448}};
inline constexpr Point KEY_FACE{604, 312};
inline constexpr Point BESIDE_THE_CARD{60, 400};
// The offer to choose one's own code after the built-in one, and its "Plus tard".
inline constexpr ScreenRect OWN_CODE_OFFER{340, 245, 600, 50};
inline constexpr Point LATER{766, 436};

// Parent mode: the add tile and its caption, the top bar's settings button, its way out and the bar
// around both.
inline constexpr Point ADD_TILE{420, 165};
inline constexpr ScreenRect ADD_TILE_TEXT{290, 140, 300, 48};
inline constexpr Point SETTINGS{1176, 43};
inline constexpr Point LEAVE_PARENT_MODE{960, 43};
inline constexpr ScreenRect PARENT_BAR{830, 18, 430, 52};
// The first channel row's "Modifier" and "Supprimer"/"Masquer"; the same on the first cartoon's row.
inline constexpr Point FIRST_EDIT{920, 316};
inline constexpr Point FIRST_DELETE{1021, 316};
inline constexpr Point FIRST_CARTOON_EDIT{920, 416};
inline constexpr Point FIRST_CARTOON_DELETE{1021, 416};
// The question before a delete, its confirm and its cancel.
inline constexpr ScreenRect DELETE_QUESTION{300, 286, 680, 36};
inline constexpr Point CONFIRM_DELETE{520, 436};
inline constexpr Point CANCEL_DELETE{760, 436};

// The channel form: the name's caption (also while toasts push it down), its fields (a point to click,
// a box to read) and its buttons.
inline constexpr ScreenRect FORM_NAME_CAPTION{160, 160, 300, 26};
inline constexpr ScreenRect FORM_NAME_CAPTION_BELOW_TOASTS{160, 235, 300, 26};
inline constexpr Point FORM_NAME_FIELD{380, 205};
inline constexpr ScreenRect FORM_NAME{166, 188, 428, 36};
inline constexpr Point FORM_ADDRESS_FIELD{380, 279};
inline constexpr ScreenRect FORM_ADDRESS{166, 262, 428, 36};
inline constexpr Point FORM_CATEGORY_FIELD{835, 279};
inline constexpr Point FORM_KEYWORDS_FIELD{380, 352};
inline constexpr ScreenRect FORM_KEYWORDS{166, 335, 428, 36};
inline constexpr Point FORM_LANGUAGES_FIELD{860, 352};
inline constexpr Point SEARCH_THE_WEB{300, 526};
inline constexpr Point EDIT_MASKS{993, 526};
inline constexpr Point FORM_SAVE{1000, 593};
inline constexpr Point FORM_CANCEL{260, 593};

// The web picker: its address field (a point, and the box read), "Prendre cette adresse", "Retour".
inline constexpr Point PICKER_ADDRESS{640, 590};
inline constexpr ScreenRect PICKER_ADDRESS_TEXT{230, 568, 820, 44};
inline constexpr Point PICKER_TAKE_ADDRESS{640, 658};
inline constexpr ScreenRect PICKER_TAKE_ADDRESS_TEXT{517, 635, 246, 46};
inline constexpr Point PICKER_BACK{363, 658};
// The masks editor: "Terminé", the "Haut" switch and the left end of its track (under the knob while off).
inline constexpr Point MASKS_DONE{980, 400};
inline constexpr ScreenRect MASKS_DONE_TEXT{900, 375, 160, 50};
inline constexpr Point MASKS_TOP_SWITCH{224, 400};
inline constexpr Point MASKS_TOP_SWITCH_TRACK_END{193, 400};

// The parent's settings: title and close, the quit button and its countdown, the new PIN's field, its
// validation and status line, the history button, the kiosk switch's box, the notice strip at the foot.
inline constexpr ScreenRect SETTINGS_TITLE{440, 80, 400, 50};
inline constexpr Point SETTINGS_CLOSE{1073, 106};
inline constexpr Point QUIT_APP{815, 543};
inline constexpr ScreenRect COUNTDOWN_TEXT{300, 290, 680, 60};
inline constexpr Point CANCEL_QUIT{640, 445};
// Two corners of the countdown's card, where the settings' cards are white, and a place its veil darkens.
inline constexpr Point COUNTDOWN_CARD_CORNERS[] = {{290, 480}, {980, 480}};
inline constexpr Point COUNTDOWN_VEILED{200, 650};
inline constexpr Point NEW_PIN{300, 519};
inline constexpr ScreenRect NEW_PIN_FIELD{218, 498, 196, 42};
inline constexpr Point VALIDATE_PIN{495, 519};
inline constexpr ScreenRect PIN_STATUS{210, 544, 400, 26};
inline constexpr Point HISTORY{307, 103};
inline constexpr ScreenRect HISTORY_BUTTON{180, 82, 253, 42};
inline constexpr Point STAY_BOX{237, 404};
inline constexpr ScreenRect NOTICE{93, 609, 1094, 87};
// The screen-time block: its title, the hours and minutes fields and their texts, the hint under them,
// the day's reset, what remains today, "Jour par jour" and, on its card, "Même durée tous les jours".
inline constexpr ScreenRect SCREEN_TIME_TITLE{680, 150, 300, 30};
inline constexpr Point HOURS_FIELD{722, 212};
inline constexpr Point MINUTES_FIELD{856, 212};
inline constexpr ScreenRect HOURS_TEXT{684, 192, 76, 40};
inline constexpr ScreenRect MINUTES_TEXT{818, 192, 76, 40};
inline constexpr ScreenRect HOURS_HINT{678, 288, 380, 24};
inline constexpr Point RESET_TODAY{916, 270};
inline constexpr ScreenRect REMAINING{690, 335, 220, 70};
inline constexpr Point WEEKDAYS_BUTTON{985, 368};
inline constexpr Point SAME_SWITCH{270, 287};
inline constexpr Point SAME_SWITCH_TRACK{250, 287};
// "Heures de coucher…", the bedtime card's switch and a point of its track, its "from" field, its text
// and the hint under it.
inline constexpr Point BEDTIME_BUTTON{975, 420};
inline constexpr Point BEDTIME_SWITCH{350, 287};
inline constexpr Point BEDTIME_SWITCH_TRACK{330, 287};
inline constexpr Point BEDTIME_FROM_FIELD{423, 362};
inline constexpr ScreenRect BEDTIME_FROM_TEXT{362, 342, 122, 40};
inline constexpr ScreenRect BEDTIME_FROM_HINT{308, 434, 600, 26};
// The list's export: its button in the settings, its card's title and the card's export button.
inline constexpr Point EXPORT_LIST{799, 603};
inline constexpr ScreenRect EXPORT_CARD_TITLE{300, 245, 680, 50};
inline constexpr Point EXPORT_CONFIRM{527, 430};

// The history page: its title and close, the foot of today's bar, the first channel line ("name —
// time"), the clear button and the confirmation's "Effacer".
inline constexpr ScreenRect HISTORY_TITLE{170, 85, 400, 50};
inline constexpr Point HISTORY_CLOSE{1093, 106};
inline constexpr Point TODAY_BAR{688, 494};
inline constexpr ScreenRect HISTORY_FIRST_LINE{790, 192, 330, 46};
inline constexpr ScreenRect HISTORY_CLEAR{833, 580, 267, 56};
inline constexpr Point CONFIRM_CLEAR{520, 423};

// The limit screen's and the night screen's messages.
inline constexpr ScreenRect LIMIT_MESSAGE{300, 340, 680, 50};
inline constexpr ScreenRect NIGHT_MESSAGE{300, 360, 680, 60};

// Several children. "Qui regarde ?": its title, two children's avatars and names.
inline constexpr ScreenRect PICKER_TITLE{340, 40, 600, 90};
inline constexpr Point FIRST_CHILD_AVATAR{527, 370};
inline constexpr Point SECOND_CHILD_AVATAR{753, 370};
inline constexpr ScreenRect FIRST_CHILD_NAME{427, 450, 200, 56};
inline constexpr ScreenRect SECOND_CHILD_NAME{653, 450, 200, 56};
// The watching child's badge in the top bar (its avatar) and its name; the limit screen's "+15 min".
inline constexpr Point TOP_BAR_BADGE{866, 43};
inline constexpr ScreenRect TOP_BAR_BADGE_NAME{890, 20, 150, 46};
inline constexpr Point EXTRA_15_MINUTES{420, 593};
// The settings' "Enfants…", the line naming whose settings they show; the "Enfants" card's title,
// "Ajouter un enfant", each row's "Régler" and "Supprimer" (first three rows); the delete's "Supprimer".
inline constexpr Point OPEN_CHILDREN{759, 424};
inline constexpr ScreenRect SETTINGS_FOR{440, 117, 400, 24};
inline constexpr ScreenRect CHILDREN_TITLE{260, 50, 300, 50};
inline constexpr Point ADD_CHILD{387, 640};
inline constexpr Point CHILD_ROW_SETTINGS[] = {{770, 141}, {770, 202}, {770, 264}};
inline constexpr Point CHILD_ROW_DELETE[] = {{903, 141}, {903, 202}, {903, 264}};
inline constexpr Point CONFIRM_CHILD_DELETE{520, 437};

}  // namespace e2e::places

namespace e2e {

// The code the app opens its PIN door with until a parent chooses one.
inline constexpr std::string_view BUILT_IN_PIN = "5870";

// The PIN door's keys for `code`, one digit after the other.
inline std::vector<Point> PinKeys(std::string_view code) {
    std::vector<Point> keys;
    for (char digit : code) keys.push_back(places::PIN_KEYS[digit - '0']);
    return keys;
}

// A place of the 1280x720 layout in a window of another size. The layout keeps all of its 16:9 design,
// scaled to the window's width (to the nearest pixel, halves up); a squarer window gains height, half of
// it above what is centred. tools/tavolin_window.py's Layout moves places the same way.
struct WindowLayout {
    int width = 1280;
    int height = 720;

    constexpr int Scaled(int length) const { return (length * width + 640) / 1280; }
    constexpr int HalfGained() const { return (height - Scaled(720)) / 2; }
    constexpr Point Top(Point at) const { return {Scaled(at.x), Scaled(at.y)}; }
    constexpr Point Centred(Point at) const { return {Scaled(at.x), Scaled(at.y) + HalfGained()}; }
    constexpr ScreenRect Top(ScreenRect area) const {
        return {Scaled(area.x), Scaled(area.y), Scaled(area.width), Scaled(area.height)};
    }
    constexpr ScreenRect Centred(ScreenRect area) const {
        return {Scaled(area.x), Scaled(area.y) + HalfGained(), Scaled(area.width), Scaled(area.height)};
    }
};

}  // namespace e2e
