// The module's two routines, which the host calls at start and at stop. They take no arguments,
// return nothing and report nothing: a rename that fails is passed over and the next one runs.
#pragma once

#include "platform/routine.h"

// The start pass: each file listed in [PathSwap2] trades names with its second variant.
void KORVANEL_ROUTINE PathSwap2Pass();

// The stop pass: each file listed in [PathSwap3] rotates through its second and third variants.
void KORVANEL_ROUTINE PathSwap3Pass();
