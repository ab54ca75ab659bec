#!/usr/bin/python3
"""Checks the structure of the built Korvanel.dll against what the simulator and Windows XP need,
and its size against the size that docs/module.md states.

Usage: check_dll.py KORVANEL_DLL
"""
import os
import pathlib
import re
import struct
import sys
import unittest

import pefile

DLL_PATH = None

IMAGE_FILE_MACHINE_I386 = 0x14C
IMAGE_FILE_DLL = 0x2000
IMAGE_SCN_MEM_EXECUTE = 0x20000000
IMAGE_SCN_MEM_WRITE = 0x80000000
IMAGE_SCN_CNT_INITIALIZED_DATA = 0x40
IMAGE_SCN_CNT_UNINITIALIZED_DATA = 0x80
RT_VERSION = 16
VS_FIXEDFILEINFO_SIGNATURE = 0xFEEF04BD
VFT_DLL = 2


def version_text(ms, ls):
    return "%d.%d.%d.%d" % (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)


class KorvanelDll(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.pe = pefile.PE(DLL_PATH)

    def section_of(self, rva):
        for section in self.pe.sections:
            if section.contains_rva(rva):
                return section
        self.fail("RVA 0x%X lies in no section" % rva)

    def test_is_a_relocatable_32_bit_dll_for_windows_xp(self):
        header = self.pe.FILE_HEADER
        optional = self.pe.OPTIONAL_HEADER
        self.assertEqual(header.Machine, IMAGE_FILE_MACHINE_I386)
        self.assertTrue(header.Characteristics & IMAGE_FILE_DLL)
        self.assertEqual(optional.Magic, 0x10B, "PE32")
        for field in ("OperatingSystem", "Subsystem"):
            major = getattr(optional, "Major%sVersion" % field)
            minor = getattr(optional, "Minor%sVersion" % field)
            self.assertLessEqual((major, minor), (5, 1), field + " version")
        relocations = optional.DATA_DIRECTORY[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_BASERELOC"]]
        self.assertGreater(relocations.Size, 0, "base relocations")

    def test_has_no_tls_and_no_runtime(self):
        tls = self.pe.OPTIONAL_HEADER.DATA_DIRECTORY[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_TLS"]]
        self.assertEqual(tls.Size, 0, "thread-local storage")

    def test_exports_exactly_the_two_data_records(self):
        exports = self.pe.DIRECTORY_ENTRY_EXPORT
        self.assertEqual(self.pe.get_string_at_rva(exports.struct.Name), b"Korvanel.dll")
        self.assertEqual([(e.ordinal, e.name) for e in exports.symbols], [(1, b"ImportTable"), (2, b"Linkage")])
        for symbol in exports.symbols:
            section = self.section_of(symbol.address)
            flags = section.Characteristics
            self.assertTrue(flags & IMAGE_SCN_MEM_WRITE, "%s lies in writable data" % symbol.name)
            self.assertFalse(flags & IMAGE_SCN_MEM_EXECUTE, "%s lies in data, not code" % symbol.name)
            self.assertTrue(flags & IMAGE_SCN_CNT_INITIALIZED_DATA, "%s is initialized data" % symbol.name)
            self.assertFalse(flags & IMAGE_SCN_CNT_UNINITIALIZED_DATA, "%s is initialized data" % symbol.name)

    def record(self, name, words):
        symbol = next(e for e in self.pe.DIRECTORY_ENTRY_EXPORT.symbols if e.name == name)
        return struct.unpack("<%dI" % words, self.pe.get_data(symbol.address, 4 * words))

    def test_linkage_holds_the_values_the_simulator_reads(self):
        module_id, start, stop, word4, word5, version, pointer = self.record(b"Linkage", 7)
        self.assertEqual(module_id, 0x000002D9)
        self.assertEqual((word4, word5), (0, 0))
        self.assertEqual(version, 0x00000900)
        self.assertEqual(pointer, 0)
        base = self.pe.OPTIONAL_HEADER.ImageBase
        self.assertNotEqual(start, stop)
        for routine in (start, stop):
            section = self.section_of(routine - base)
            self.assertTrue(section.Characteristics & IMAGE_SCN_MEM_EXECUTE, "routine 0x%X lies in code" % routine)
        # Both routine addresses are fixed up when the loader moves the library.
        linkage_rva = next(e.address for e in self.pe.DIRECTORY_ENTRY_EXPORT.symbols if e.name == b"Linkage")
        fixed = {entry.rva for block in self.pe.DIRECTORY_ENTRY_BASERELOC for entry in block.entries
                 if entry.type == pefile.RELOCATION_TYPE["IMAGE_REL_BASED_HIGHLOW"]}
        self.assertTrue({linkage_rva + 4, linkage_rva + 8} <= fixed, "relocations for fields 2 and 3")

    def test_import_table_is_eight_zero_bytes(self):
        self.assertEqual(self.record(b"ImportTable", 2), (0, 0))

    def test_imports_only_the_two_kernel32_calls(self):
        imports = {(entry.dll.upper(), imp.name) for entry in self.pe.DIRECTORY_ENTRY_IMPORT for imp in entry.imports}
        self.assertEqual(imports, {(b"KERNEL32.DLL", b"GetPrivateProfileStringA"), (b"KERNEL32.DLL", b"MoveFileA")})

    def test_carries_the_two_version_resources(self):
        versions = {}
        for kind in self.pe.DIRECTORY_ENTRY_RESOURCE.entries:
            if kind.id != RT_VERSION:
                continue
            for entry in kind.directory.entries:
                language = entry.directory.entries[0]
                data = self.pe.get_data(language.data.struct.OffsetToData, language.data.struct.Size)
                at = data.find(struct.pack("<I", VS_FIXEDFILEINFO_SIGNATURE))
                self.assertGreaterEqual(at, 0, "fixed file info of version resource %d" % entry.id)
                fields = struct.unpack("<13I", data[at:at + 52])
                versions[entry.id] = (version_text(fields[2], fields[3]), version_text(fields[4], fields[5]),
                                      fields[9])
                if entry.id == 1:
                    for text in ("Korvanel", "Flight Simulator 2004"):
                        self.assertIn(text.encode("utf-16-le"), data, "resource 1 names the module")
        # Fixed values of the module, not the project's version.
        self.assertEqual(versions, {1: ("0.9.0.0", "0.9.0.0", VFT_DLL), 101: ("1.0.0.1", "1.0.0.1", VFT_DLL)})

    def test_is_as_large_as_the_docs_say(self):
        document = pathlib.Path(__file__).resolve().parents[2] / "docs" / "module.md"
        stated = re.search(r"`Korvanel\.dll` is ([0-9,]+) bytes", document.read_text())
        self.assertIsNotNone(stated, "%s states the size as `Korvanel.dll` is N bytes" % document)
        size = os.path.getsize(DLL_PATH)
        self.assertEqual(int(stated.group(1).replace(",", "")), size,
                         f"{document} states another size than the {size:,} bytes built; write the built one there")


if __name__ == "__main__":
    DLL_PATH = sys.argv.pop(1)
    unittest.main(verbosity=2)
