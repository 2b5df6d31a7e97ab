#pragma once

#include "common/app_error.h"

// A failure of the database layer: the file cannot be opened, a statement fails,
// a value cannot be bound, or a table or column is not one of ours.
class DatabaseError : public AppErrorOf<DatabaseError>
{
public:
    using AppErrorOf::AppErrorOf;
};
