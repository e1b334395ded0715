#!/usr/bin/env python3
"""Writes the seed inputs of field_editor_fuzz: each is laid out as FuzzedDataProvider reads it,
the field's initial text and the keys from the front, the settings from the end."""
import os

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "field_editor")


def seed(name, number, width, digits, value, column, row, insert, initial, keys):
    # From the end: number, width (1..80), digits (-1..5), value (int16, high byte first),
    # column (1..80), row (1..25), insert mode.
    result = value + 32768
    tail = bytes([insert, row - 1, column - 1, result & 0xFF, result >> 8, digits + 1, width - 1, number])
    with open(os.path.join(here, name), "wb") as f:
        f.write(initial.ljust(width, b" ")[:width] + bytes(keys) + tail)


Enter, Esc, Backspace, CtrlU = 13, 27, 8, 21
Left, Right, Home, End, Ins, Del = [0, 75], [0, 77], [0, 71], [0, 79], [0, 82], [0, 83]
os.makedirs(here, exist_ok=True)
seed("text_overwrite", 0, 8, 0, 0, 16, 14, 0, b"ABC", b"xyz" + bytes([Enter]))
seed("text_insert", 0, 4, 0, 0, 16, 14, 1, b"AB", b"x" + bytes([Enter]))
seed("text_full_push", 0, 3, 0, 0, 16, 14, 1, b"ABC", b"xyzw" + bytes([Enter]))
seed("text_edges", 0, 6, 0, 0, 18, 8, 0, b"JN18ET", bytes(Left + Right * 7 + End + Del + Home + [Backspace, Enter]))
seed("text_restore", 0, 64, 0, 0, 14, 10, 0, b"", b"Anniversaire" + bytes([CtrlU, Esc]))
seed("text_toggle_insert", 0, 8, 0, 0, 1, 25, 0, b"RAPPORT", bytes(Ins) + b"ab" + bytes(Ins) + b"cd" + bytes([Enter]))
seed("text_screen_corner", 0, 10, 0, 0, 80, 25, 1, b"coin", b"\x82\x85\x87" + bytes(End) + b"z" + bytes([Enter]))
seed("text_extended_ends", 0, 3, 0, 0, 45, 14, 0, b"TXT", bytes([0, 18]))
seed("number_first_key_clears", 1, 1, 2, 5, 5, 8, 0, b"", b"7" + bytes([Enter]))
seed("number_right_then_type", 1, 1, 2, 5, 5, 8, 0, b"", bytes(Right) + b"7" + bytes([Enter]))
seed("number_sign", 1, 1, 3, 12, 20, 8, 0, b"", b"-5" + bytes([Enter]))
seed("number_insert_push", 1, 1, 3, 5, 20, 8, 1, b"", bytes(Right) + b"7" + bytes([Enter]))
seed("number_left_leaves", 1, 1, 2, 48, 21, 10, 0, b"", bytes(Left))
seed("number_wide_digits", 1, 1, 5, -1, 78, 25, 0, b"", b"99999" + bytes([Backspace] + Del + [Enter]))
seed("number_no_digits", 1, 1, 0, 3, 1, 1, 0, b"", b"x4" + bytes([Esc]))
