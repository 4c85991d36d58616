/*
 * Gives each test fresh program and device state and a registry kept in a "registry" folder of a
 * temporary directory. The registry is pointed back to the default when the workspace goes;
 * isValid tells whether the folder was made.
 */
#include "tests/support/testworkspace.h"

#include "app/state/devicestate.h"
#include "app/state/programstate.h"
#include "platform/registry/registrykey.h"

#include <QDir>

TestWorkspace::TestWorkspace()
{
    resetProgramState();
    resetDeviceState();
    // The registry is redirected only when the folder could be made; otherwise isValid reports
    // false.
    if (m_dir.isValid() && QDir(m_dir.path()).mkdir(QStringLiteral("registry")))
        RegistryKey::useDirectoryForTests(m_dir.filePath(QStringLiteral("registry")));
}

TestWorkspace::~TestWorkspace()
{
    RegistryKey::useDirectoryForTests({});
}

bool TestWorkspace::isValid() const
{
    return m_dir.isValid() && QDir(m_dir.filePath(QStringLiteral("registry"))).exists();
}
