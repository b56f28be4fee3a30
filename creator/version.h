#pragma once

// Program version; also the version that project files carry.
#define KALVO_CREATOR_VERSION "2.01c"
