// Module creast_u: creature profiles.
//
// Owns the tables of stat groups, stats and creatures, the creature-by-stat values, the
// per-creature group maxima and the user's profile; loads the creature stat file; scores each
// creature against the user and computes the verdict.
#pragma once

#include "profiles/matching.h"
#include "profiles/profile_tables.h"
#include "profiles/stat_file.h"
