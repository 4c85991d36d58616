#pragma once

#include "platform/shared/apperror.h"

// A failure of the table engine with a file: the code lets a caller tell a file another program
// holds from a damaged one; the text stays what the user reads.
class DbfError : public AppError
{
public:
    enum class Code
    {
        Missing,     // no such file
        Locked,      // held by another program
        Foreign,     // a table, but not of the fields or code page the program needs
        Damaged,     // not a table, or one whose header and contents disagree
        InputOutput, // the system refused a read, a write or a rename
    };

    DbfError(Code code, QString text) : AppError(std::move(text)), m_code(code) {}
    Code code() const noexcept { return m_code; }

private:
    Code m_code;
};
