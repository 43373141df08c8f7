// Keys, shift states and mouse buttons as the editor's event handlers see
// them: Windows virtual-key codes, the class library's shift-state set and
// mouse-button names. The Qt side (platform/qtui/QtInput.h) translates Qt's
// key and mouse events into these.
#pragma once

#include <cstdint>
#include <initializer_list>

using WORD = std::uint16_t;

// Virtual-key codes (the Windows values). Letters and digits are their
// upper-case ASCII codes ('A' .. 'Z', '0' .. '9').
enum : WORD {
  VK_LBUTTON = 0x01, VK_RBUTTON = 0x02, VK_CANCEL = 0x03, VK_MBUTTON = 0x04,
  VK_BACK = 0x08, VK_TAB = 0x09, VK_CLEAR = 0x0C, VK_RETURN = 0x0D,
  VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_MENU = 0x12, VK_PAUSE = 0x13, VK_CAPITAL = 0x14,
  VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24,
  VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28,
  VK_SNAPSHOT = 0x2C, VK_INSERT = 0x2D, VK_DELETE = 0x2E, VK_HELP = 0x2F,
  VK_LWIN = 0x5B, VK_RWIN = 0x5C, VK_APPS = 0x5D,
  VK_NUMPAD0 = 0x60, VK_NUMPAD1, VK_NUMPAD2, VK_NUMPAD3, VK_NUMPAD4, VK_NUMPAD5, VK_NUMPAD6, VK_NUMPAD7,
  VK_NUMPAD8, VK_NUMPAD9, VK_MULTIPLY = 0x6A, VK_ADD = 0x6B, VK_SEPARATOR = 0x6C, VK_SUBTRACT = 0x6D,
  VK_DECIMAL = 0x6E, VK_DIVIDE = 0x6F,
  VK_F1 = 0x70, VK_F2, VK_F3, VK_F4, VK_F5, VK_F6, VK_F7, VK_F8, VK_F9, VK_F10, VK_F11, VK_F12,
  VK_F13, VK_F14, VK_F15, VK_F16, VK_F17, VK_F18, VK_F19, VK_F20, VK_F21, VK_F22, VK_F23, VK_F24,
  VK_NUMLOCK = 0x90, VK_SCROLL = 0x91,
  VK_OEM_1 = 0xBA,       // ;:
  VK_OEM_PLUS = 0xBB,    // =+
  VK_OEM_COMMA = 0xBC,   // ,<
  VK_OEM_MINUS = 0xBD,   // -_
  VK_OEM_PERIOD = 0xBE,  // .>
  VK_OEM_2 = 0xBF,       // /?
  VK_OEM_3 = 0xC0,       // `~
  VK_OEM_4 = 0xDB,       // [{
  VK_OEM_5 = 0xDC,       // \|
  VK_OEM_6 = 0xDD,       // ]}
  VK_OEM_7 = 0xDE,       // '"
};

// The class library's shift state: which modifier keys and mouse buttons are
// down, and whether a mouse press is the second of a double click. Written
// like the set it replaces: `Shift.Contains(ssShift)` for `ssShift in Shift`.
enum TShiftStateItem : std::uint8_t { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };

class TShiftState {
 public:
  constexpr TShiftState() = default;
  constexpr TShiftState(std::initializer_list<TShiftStateItem> items) {
    for (TShiftStateItem item : items) bits_ |= Bit(item);
  }
  constexpr bool Contains(TShiftStateItem item) const { return (bits_ & Bit(item)) != 0; }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr TShiftState& Include(TShiftStateItem item) {
    bits_ |= Bit(item);
    return *this;
  }
  constexpr TShiftState& Exclude(TShiftStateItem item) {
    bits_ &= static_cast<std::uint8_t>(~Bit(item));
    return *this;
  }
  // Union, intersection and difference, as with sets.
  constexpr TShiftState operator+(TShiftState other) const { return FromBits(bits_ | other.bits_); }
  constexpr TShiftState operator*(TShiftState other) const { return FromBits(bits_ & other.bits_); }
  constexpr TShiftState operator-(TShiftState other) const {
    return FromBits(static_cast<std::uint8_t>(bits_ & ~other.bits_));
  }
  constexpr std::uint8_t Bits() const { return bits_; }
  friend constexpr bool operator==(TShiftState, TShiftState) = default;

 private:
  static constexpr std::uint8_t Bit(TShiftStateItem item) { return static_cast<std::uint8_t>(1u << item); }
  static constexpr TShiftState FromBits(unsigned bits) {
    TShiftState state;
    state.bits_ = static_cast<std::uint8_t>(bits);
    return state;
  }
  std::uint8_t bits_ = 0;
};

enum TMouseButton : std::uint8_t { mbLeft, mbRight, mbMiddle };
