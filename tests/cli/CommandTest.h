#pragma once

// What the command tests that run in a folder of their own share: the folder, made afresh
// by each test's init(), and the names of the files a run takes in it.

#include <QObject>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class CommandTest : public QObject {
  protected:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    QString addresses() const { return path(QStringLiteral("addresses.csv")); }
    QString result() const { return path(QStringLiteral("result.csv")); }

    std::unique_ptr<QTemporaryDir> m_dir;
};
