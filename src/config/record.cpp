#include "config/config.h"

namespace config {

const std::string_view BbsTypeNames[9] = {
    "          ", "RA 1.xx   ", "RA 2.0x   ", "RA 2.5x   ", "SBBS 1.17 ",
    "QBBS 2.76 ", "PB 2.0x   ", "PB 2.10   ", "OTHER     ",
};

const std::string_view YesNoTexts[4] = {"NO ", "YES", "YES", "NO "};

void FillNewRecord() { ConfigRecord.fill(0); }

}  // namespace config
