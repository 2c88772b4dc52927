#!/usr/bin/env bash
# Bakes the district's navigation mesh into assets/navigation/district.navmesh: starts one mission headless, which
# builds the mesh (about a second) and keeps it in a scratch data folder, then copies it into the assets. Run it
# after the city generator changed the district; a stale baked mesh is noticed (its geometry fingerprint differs),
# logged and rebuilt at run time, so forgetting costs a second at the first mission, nothing more.
set -euo pipefail
cd "$(dirname "$0")/.."
game=${1:-build/default/metroform}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cat > "$scratch/start.json" <<'JSON'
{"steps": [{"set_global": "currentLevel", "value": 8}, {"set_global": "PlayLevel", "value": true},
           {"set_global": "Env_live", "value": true}, {"wait": 5}, {"quit": true}]}
JSON
# A baked file that matches would be used instead of building; move it out of the way for the run.
mv assets/navigation/district.navmesh "$scratch/old.navmesh" 2>/dev/null || true
if ! "$game" --headless --quiet --data-dir "$scratch/data" --script "$scratch/start.json"; then
    mv "$scratch/old.navmesh" assets/navigation/district.navmesh 2>/dev/null || true
    exit 1
fi
mkdir -p assets/navigation
cp "$scratch/data/navigation/prefabs_city_district_json.navmesh" assets/navigation/district.navmesh
echo "baked assets/navigation/district.navmesh"
