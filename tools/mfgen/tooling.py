"""Checks for the external programs a generator needs."""
import shutil
import sys


def require(tool, package, who):
    """Exits with status 2 and names the Debian package when `tool` is not on the PATH."""
    path = shutil.which(tool)
    if path is None:
        sys.stderr.write("%s: the program '%s' was not found; install the Debian package '%s' "
                         "(sudo apt-get install %s) and run again. The committed assets are unchanged.\n"
                         % (who, tool, package, package))
        sys.exit(2)
    return path
