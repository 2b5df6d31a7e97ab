#include "common/sys_init.h"
#include "common/service_locator.h"
#include "common/sql_manager.h"

QCoro::Task<> sysInit()
{
    // Until the download is in, start-up opens the database so its file and tables exist.
    SqlManager &sql = getIt().get<SqlManager>();
    co_await sql.createDatabase();
}
