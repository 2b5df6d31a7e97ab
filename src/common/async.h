#pragma once

#include <QCoro/QCoroTask>
#include <QString>

// Starts a task without waiting for it. A failure is printed, with what it was
// doing, instead of vanishing with the task.
void startDetached(QCoro::Task<> task, QString what);
