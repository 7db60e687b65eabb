// The batch journal as the programs use it: a batch's plan on disk before
// its first rename (batch_journal.h, written as carry_out.h carries the batch
// out), so that a batch cut short by a crash can be taken back
// (recovery.h) and a finished one undone (undo.h); what the journals kept
// say of a folder (journal_history.h). What happened to a file is always read
// from the disk (which of its two names holds it, by identity), never from
// the journal's outcome notes alone.
#pragma once

#include "engine/batch/carry_out.h"
#include "engine/journal/batch_journal.h"
#include "engine/journal/journal_format.h"
#include "engine/journal/journal_history.h"
#include "engine/undo/recovery.h"
#include "engine/undo/take_back.h"
#include "engine/undo/undo.h"
