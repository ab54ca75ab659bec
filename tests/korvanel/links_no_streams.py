#!/usr/bin/python3
"""links_no_streams.py MAP [--finds-them]

korvanel.exe links none of the C++ runtime's streams or locale: the link's map MAP (the memory map
that follows "Linker script and memory map", what the linker kept) names no member of libstdc++
that holds them (ios_init.o, locale_init.o, ostream-inst.o, sstream-inst.o and the like) and no
symbol of std::ios_base, std::locale, std::basic_ios, std::basic_ostream, std::basic_istream or the
standard streams. The first of them that a program links brings some 900 KB with it. With
--finds-them, the check itself is checked: MAP is of a program that prints through std::cout, and
the check must find its streams."""
import re
import sys

# libstdc++'s members of streams and locale: ios*.o, *locale*.o, *stream*.o, globals_io.o, and
# the facets' own (codecvt*.o, ctype*.o, *facets*.o, *numpunct*.o, time_members.o and the like).
MEMBER = re.compile(r"libstdc\+\+\.a\(((?:[\w+-]*)(?:ios|locale|stream|globals_io|codecvt|ctype|facets|"
                    r"numpunct|moneypunct|time_members|messages_members|collate_members)[\w+-]*\.o)\)")
# Itanium names: St8ios_base, St6locale, St9basic_ios, So (std::ostream), Si (std::istream),
# St13basic_ostream, St13basic_istream, St4cout and the other standard streams.
SYMBOL = re.compile(r"\b_*Z\w*(?:St8ios_base|St6locale|St9basic_ios|St13basic_[io]stream|St(?:4cout|4cerr|3cin|4clog|"
                    r"5wcout|5wcerr|4wcin))\w*|\b_*ZN?K?So\w+|\b_*ZN?K?Si\w+")


def main(path, findsThem):
    text = open(path, encoding="latin-1").read()
    kept = text[text.index("Linker script and memory map"):]
    found = sorted(set(MEMBER.findall(kept)) | set(SYMBOL.findall(kept)))
    if findsThem:
        print(f"{path}: the check finds {len(found)} members or symbols of streams and locale")
        return 0 if any("ios_init.o" in name for name in found) and any("St8ios_base" in name for name in found) else 1
    for name in found[:40]:
        print(f"{path}: the program links {name}")
    if found:
        print(f"korvanel links {len(found)} members or symbols of the C++ runtime's streams or locale: the "
              "first stream a program links brings them all. Print through a Sink (tools/korvanel/sink.h).")
        return 1
    print(f"{path}: no stream or locale of the C++ runtime is linked")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2:] == ["--finds-them"]))
