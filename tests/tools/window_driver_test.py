#!/usr/bin/env python3
"""The tools' window driver (tools/tavolin_window.py) reads the one table of places the C++ window tests
compile (tests/e2e/ScreenPlaces.h) whole, refuses a place written in a form it does not know, and moves
places into windows of other sizes as the C++ WindowLayout does."""
import os
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tools"))
import tavolin_window as tw  # noqa: E402


class PlacesTableTest(unittest.TestCase):
    def test_every_place_of_the_table_is_read_with_its_numbers(self):
        with open(tw.PLACES_FILE, encoding="utf-8") as table:
            text = table.read()
        written = text.count("inline constexpr Point ") + text.count("inline constexpr ScreenRect ")
        self.assertEqual(len(vars(tw.PLACES)), written)
        self.assertEqual(tw.PLACES.PARENT_ENTRY, (1196, 43))
        self.assertEqual(tw.PLACES.DOOR_TITLE, (430, 58, 420, 46))
        self.assertEqual(len(tw.PLACES.PIN_KEYS), 10)
        self.assertEqual(tw.pin_keys("50"), [(640, 350), (640, 549)])

    def test_a_place_in_an_unknown_form_is_refused(self):
        cases = [
            ("a point with three numbers", "inline constexpr Point A{1, 2, 3};"),
            ("a box with two numbers", "inline constexpr ScreenRect A{1, 2};"),
            ("a place computed from another", "inline constexpr Point A{B.x + 1, 2};"),
            ("a place over two statements", "inline constexpr Point A = MakePoint(1, 2);"),
        ]
        for name, line in cases:
            with self.subTest(name), tempfile.NamedTemporaryFile("w", suffix=".h", delete=False) as table:
                table.write("inline constexpr Point GOOD{1, 2};\n" + line + "\n")
            try:
                with self.assertRaises(ValueError):
                    tw.read_places(table.name)
            finally:
                os.unlink(table.name)


class LayoutTest(unittest.TestCase):
    def test_places_move_with_the_window_size_as_in_the_window_tests(self):
        door, entry = tw.PLACES.DOOR_TITLE, tw.PLACES.PARENT_ENTRY
        cases = [
            ("the design size moves nothing", tw.Layout(), entry, "middle", (1196, 43)),
            ("1024x768, on top", tw.Layout(1024, 768), entry, "top", (957, 34)),
            ("1024x768, centred: half the 192 rows gained", tw.Layout(1024, 768), entry, "middle", (957, 130)),
            ("1024x768, at the bottom: all of them", tw.Layout(1024, 768), entry, "bottom", (957, 226)),
            ("1920x1080, halves up", tw.Layout(1920, 1080), (43, 43), "middle", (65, 65)),
        ]
        for name, layout, point, anchor, expected in cases:
            with self.subTest(name):
                self.assertEqual(layout.at(point, anchor), expected)
        self.assertEqual(tw.Layout(1024, 768).box(door, "middle"), (344, 142, 336, 37))


if __name__ == "__main__":
    unittest.main()
