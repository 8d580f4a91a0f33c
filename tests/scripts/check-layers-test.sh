#!/usr/bin/env bash
# Plants includes in a small source tree and checks that scripts/check-layers accepts the ones that
# point down and refuses each kind that does not.
set -euo pipefail
check=${1:?path to scripts/check-layers}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

tree() {
  rm -rf "$work/src"
  mkdir -p "$work/src"/{core,platform,models,ui,app} "$work/src/services"/{shell,secrets,environments,activity,projects,herd,store,devservers,health,runtime}
  echo '#include "core/Text.h"' >"$work/src/platform/Paths.cpp"
  echo '#include "platform/Paths.h"' >"$work/src/models/Project.cpp"
  echo '#include "models/Project.h"' >"$work/src/services/shell/ShellService.cpp"
  echo '#include "services/shell/ShellService.h"' >"$work/src/services/environments/EnvFile.cpp"
  echo '#include "services/environments/EnvFile.h"' >"$work/src/ui/Theme.cpp"
  echo '#include "ui/Theme.h"' >"$work/src/app/main.cpp"
}

expect() {
  local want=$1 what=$2 got=0
  "$check" "$work/src" >"$work/out" 2>&1 || got=$?
  if [ "$got" -ne "$want" ]; then
    echo "FAIL: $what: exit $got, expected $want"
    cat "$work/out"
    exit 1
  fi
  echo "ok: $what"
}

tree
expect 0 "a tree whose includes all point down"

tree
echo '#include "services/activity/ActivityService.h"' >"$work/src/core/Process.cpp"
expect 1 "core including a service"

tree
printf '#include <QString>\n  #  include "ui/Theme.h"\n' >"$work/src/models/Stack.h"
expect 1 "a model including the interface (spaced directive)"

tree
echo '#include "services/activity/ActivityService.h"' >"$work/src/services/shell/ProcessExecutor.cpp"
expect 1 "an engine including an engine it does not declare"

tree
echo '#include "services/shell/internal/Pump.h"' >"$work/src/services/environments/EnvFile.h"
expect 1 "an engine including another engine's internal header"

tree
mkdir -p "$work/src/services/newengine"
expect 1 "an engine folder missing from the table"
