#pragma once
// The helper routines the launcher and the flasher share: the administrator
// test, the captured run of a batch file and the end of a run's processes.
#include "privilege.h"
#include "process.h"
