#pragma once

// xl/theme/theme1.xml of every .xlsx workbook the program writes.
extern const char *const kXlsxTheme;
