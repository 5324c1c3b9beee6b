// Module creaques: the questionnaire.
//
// Owns the tables of questions, answer options and option effects; reads the question file
// with its own token reader; walks the questions and options for the interview, records the
// chosen options and applies their effects to the user's profile (module creast_u).
#pragma once

#include "questionnaire/answer_walk.h"
#include "questionnaire/question_file.h"
#include "questionnaire/question_tables.h"
#include "questionnaire/question_walk.h"
#include "questionnaire/token_reader.h"
