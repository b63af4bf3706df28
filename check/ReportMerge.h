// SPDX-License-Identifier: MIT
#pragma once

#include "check/CheckOptions.h"

#include <QIODevice>

// --merge: joins the JSON reports of a run's shards into the report of the whole run, in the
// format asked for, and returns the whole run's exit status. A shard missing, given twice or
// from another run is an error (exit status 2), so that no part of a site goes unchecked unseen.
int MergeReports(const CCheckerOptions& options, QIODevice& out, QIODevice& err);
