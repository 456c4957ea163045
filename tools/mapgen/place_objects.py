#!/usr/bin/env python3
"""Places hand-set objects on a shipped map: every object of OBJECTS.json goes into the
map's object layer, replacing the object of the same name or added with a new id. Only
that layer's objects (and the map's next object id) change; tiles, tilesets and the map's
own properties stay as they are, so this can run after the art has been dressed.

    tools/mapgen/place_objects.py tools/mapgen/tengoku_objects.json assets/maps/Tengoku.json
"""
import json, sys


def place(objects_file, map_file, layer_name="objects"):
    with open(objects_file, encoding="utf-8") as fh:
        wanted = json.load(fh)["objects"]
    with open(map_file, encoding="utf-8") as fh:
        m = json.load(fh)
    layers = [l for l in m["layers"] if l.get("type") == "objectgroup" and l.get("name") == layer_name]
    if not layers:
        sys.exit("%s: no object layer named %r" % (map_file, layer_name))
    layer = layers[0]
    by_name = {o.get("name"): i for i, o in enumerate(layer["objects"])}
    for o in wanted:
        at = by_name.get(o["name"])
        if at is not None:
            oid = layer["objects"][at]["id"]
        else:
            oid = m["nextobjectid"]
            m["nextobjectid"] += 1
        o = dict([("id", oid)] + [(k, v) for k, v in o.items() if k != "id"])
        if at is not None:
            layer["objects"][at] = o
        else:
            layer["objects"].append(o)
    with open(map_file, "w", encoding="utf-8") as fh:
        json.dump(m, fh, ensure_ascii=False, indent=1)
        fh.write("\n")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    place(sys.argv[1], sys.argv[2])
