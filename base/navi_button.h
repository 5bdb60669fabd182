// The button store's record, `ScreenButton`, and the picture references its buttons show.
// The widgets of the application own the store; the text input's panel lays out and tests its
// keys in the same records, so the record lives below both.
#pragma once

#include <cstdint>

constexpr int MAX_SCREEN_BUTTONS = 200;

// The colour key of every button picture: pure blue in the 0x00BBGGRR layout.
constexpr int32_t BUTTON_COLOUR_KEY = 0xFF0000;

// A picture reference: the value the skin picture table holds for a picture, or with a
// button's rawBitmap the address of 16-bit pixels; 0 is no picture. It is pointer-wide so
// that an address fits on 64-bit hosts; nothing of it is ever written to a file.
typedef uintptr_t PictureRef;

// `ScreenButton`: one control of the shared store, fields in the order of the 36-byte record.
enum : uint8_t {
    BUTTON_NORMAL = 0,
    BUTTON_PRESSED = 1,
    BUTTON_FOCUSED = 2,
    BUTTON_DISABLED = 3,
};

struct ScreenButton {
    int16_t x1, y1, x2, y2;  // inclusive rectangle
    uint8_t enabled;
    uint8_t state;
    PictureRef picNormal, picPressed, picFocused, picDisabled;
    uint8_t opacity;
    uint8_t effect1, effect2, effect3;
    uint8_t rawBitmap;
    uint8_t inMemory;
    uint8_t alwaysRedraw;
};

struct ButtonSet {
    int16_t count;
    ScreenButton* buttons;
};

