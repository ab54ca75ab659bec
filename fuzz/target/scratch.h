// What both fuzz targets share: each input is written as modules\Korvanel.ini in a scratch folder of
// its own, and a broken property ends the run so that libFuzzer keeps the input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Ends the run, naming the property and the value (bytes outside printable ASCII as \xHH), so that
// libFuzzer keeps the input.
void Check(bool holds, const char* what, const char* section, const char* key, const std::string& value);

// Makes the scratch folder, once, at the start of the run: "korvanel-fuzz-TARGET" in $TMPDIR (else
// /tmp), a name of its own for each target, and the same in every run, so that a run's inputs, and
// what the companion makes of the folder's name, are the same every time.
void MakeScratchFolder(const char* target);

// Writes the input as the configuration in the scratch folder, and makes that the current folder.
void EnterScratchFolder(const uint8_t* data, size_t size);

// Goes back to the folder where the run started, where libFuzzer does its own work.
void LeaveScratchFolder();
