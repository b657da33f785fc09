#!/usr/bin/env bash
# The run command: builds the host and the report libraries, makes the demo installation when
# it is missing, and opens the purchase-plan dialog in a window. Without a display it runs an
# unattended direct query instead and tells where the report is.
#
#   PXHOST_INSTALL   the installation folder (default $XDG_DATA_HOME/corvane/demo, that is
#                    ~/.local/share/corvane/demo)
#   PXQ_BUILD_DIR    the build tree (default build/release, the test command's)
#   PXQ_PASSWORD     the password of the unattended run when the installation's client profile
#                    names an application server over TCP (the window run asks in a login
#                    window; the demo's server runs inside pxhost and needs none)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh
export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=true
build=${PXQ_BUILD_DIR:-build/release}
install=${PXHOST_INSTALL:-${XDG_DATA_HOME:-$HOME/.local/share}/corvane/demo}

[ -f "$build/build.ninja" ] ||
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
echo "run.sh: building the host and the report libraries in $build"
cmake --build "$build" -j "${PXQ_JOBS:-$(nproc)}" --target pxhost VantorWorkCenter PXQR07C \
  PXQR07S ReportCounterS QueueManagerC Ntlanguage CallWebService NTDownLoad
pxhost=$build/host/pxhost

# Makes the installation when it is missing; an existing one keeps its settings and data and
# only takes newer builds of the libraries.
"$pxhost" init "$install"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: opening the purchase-plan dialog (user U01, company SDTest60)"
  exec "$pxhost" PXQR07 --install "$install"
fi

echo "run.sh: no display (neither DISPLAY nor WAYLAND_DISPLAY is set), so no window can open."
echo "run.sh: running an unattended direct query of PXQR07 instead."
conditions=$install/samples/direct-query.json
mkdir -p "$(dirname "$conditions")"
cat >"$conditions" <<'JSON'
{
  "user": "U01", "company": "SDTest60", "dataSource": "SDTest60",
  "mode": 4,
  "values": [
    ["ed02.text", "F01"],
    ["cbo09.itemindex", "2"],
    ["chk11.checked", "True"]
  ]
}
JSON
status=0
"$pxhost" run PXQR07 --install "$install" --conditions "$conditions" --wait 60 || status=$?
echo "run.sh: reports are written under $install/Reports"
exit $status
