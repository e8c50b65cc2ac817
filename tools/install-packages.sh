# Sourced by the dependency scripts (ensure-deps.sh, ensure-web-deps.sh).
# install_packages PKG...: installs the Debian packages with apt-get when run as root (reading the
# package lists again if the first try fails), or says exactly what to install; status 1 when
# they could not be installed.
install_packages() {
  if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
    echo "Installing: $*"
    DEBIAN_FRONTEND=noninteractive apt-get install -y "$@" || {
      apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y "$@"; } || {
      echo "Could not install: $*" >&2; return 1; }
  else
    echo "Please install these Debian packages first:  sudo apt-get install $*" >&2
    return 1
  fi
}
