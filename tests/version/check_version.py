#!/usr/bin/python3
"""Checks the version resources of the shipped Windows programs, as Windows shows them under
Properties: the project's one version, a description, the product's name, the program's own name.

Usage: check_version.py VERSION PROGRAM.exe...
"""
import os
import sys
import unittest

import pefile

VERSION = None
PROGRAMS = []
VFT_APP = 1


def strings_of(pe):
    strings = {}
    for info in getattr(pe, "FileInfo", []):
        for entry in info:
            for table in getattr(entry, "StringTable", []):
                strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
    return strings


class ProgramVersions(unittest.TestCase):
    def test_each_program_carries_the_projects_version(self):
        major, minor, patch = (int(part) for part in VERSION.split("."))
        for program in PROGRAMS:
            with self.subTest(program=os.path.basename(program)):
                pe = pefile.PE(program)
                self.assertTrue(hasattr(pe, "VS_FIXEDFILEINFO"), "no version resource")
                fixed = pe.VS_FIXEDFILEINFO[0]
                self.assertEqual((fixed.FileVersionMS, fixed.FileVersionLS), (major << 16 | minor, patch << 16))
                self.assertEqual((fixed.ProductVersionMS, fixed.ProductVersionLS), (major << 16 | minor, patch << 16))
                self.assertEqual(fixed.FileType, VFT_APP)
                strings = strings_of(pe)
                self.assertEqual(strings.get("FileVersion"), VERSION)
                self.assertEqual(strings.get("ProductVersion"), VERSION)
                self.assertEqual(strings.get("ProductName"), "Korvanel")
                self.assertEqual(strings.get("OriginalFilename"), os.path.basename(program))
                self.assertGreater(len(strings.get("FileDescription", "")), 20, strings)


if __name__ == "__main__":
    VERSION = sys.argv.pop(1)
    while len(sys.argv) > 1:
        PROGRAMS.append(sys.argv.pop(1))
    unittest.main(verbosity=2)
