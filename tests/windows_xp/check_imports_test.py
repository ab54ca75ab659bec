#!/usr/bin/python3
"""check_imports_test.py AFTER_XP PROGRAM

check_imports.py finds each kind of fault in PROGRAM, which is built to have them all."""
import sys
import unittest

import check_imports

AFTER_XP = PROGRAM = None


class FindsWhatWindowsXpLacks(unittest.TestCase):
    def test_every_fault_of_the_program_is_found(self):
        faults = check_imports.faults_of(PROGRAM, check_imports.read_after_xp(AFTER_XP))
        for start in ["declares operating system version 6.0",
                      "declares subsystem version 6.0",
                      "imports from api-ms-win-core-synch-l1-2-0.dll",
                      "imports GetTickCount64 from KERNEL32.dll",
                      "imports AcquireSRWLockExclusive from KERNEL32.dll",
                      "imports _itoa_s from msvcrt.dll"]:
            self.assertTrue(any(fault.startswith(start) for fault in faults), f"{start!r} in none of {faults}")


if __name__ == "__main__":
    AFTER_XP, PROGRAM = sys.argv.pop(1), sys.argv.pop(1)
    unittest.main(verbosity=2)
