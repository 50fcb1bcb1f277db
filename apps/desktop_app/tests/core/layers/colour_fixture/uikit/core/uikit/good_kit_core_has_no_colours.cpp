#include "uikit/dates.h"

// Not colours: #define and #include, an id "#12" in a text, an HTML entity.
#define KIT_CORE 1
const char* kEntity = "&#x2713;";
const char* kRow = "Row #12";
