"""Reads the picture manifest: one picture (or numbered series of pictures) per line.

Line format, tab-separated:  name  WIDTHxHEIGHT  kind  [key=value ...]
A name containing "%d" with the option series=FROM-TO stands for the pictures FROM..TO.
"#" starts a comment line; blank lines are skipped.
"""


class ManifestError(Exception):
    pass


class Picture:
    def __init__(self, name, size, kind, options, index=None, line=0):
        self.name = name
        self.size = size
        self.kind = kind
        self.options = options
        self.index = index  # number within its series, None for a single picture
        self.line = line

    def opt(self, key, default=None):
        return self.options.get(key, default)


def _parse_size(text, where):
    try:
        w, h = (int(v) for v in text.lower().split("x"))
    except ValueError:
        raise ManifestError(f"{where}: size '{text}' is not WIDTHxHEIGHT") from None
    if not (0 < w <= 4096 and 0 < h <= 4096):
        raise ManifestError(f"{where}: size '{text}' is out of range")
    return w, h


def _parse_series(text, where):
    try:
        first, last = (int(v) for v in text.split("-"))
    except ValueError:
        raise ManifestError(f"{where}: series '{text}' is not FROM-TO") from None
    if first > last:
        raise ManifestError(f"{where}: series '{text}' is empty")
    return first, last


def _parse_line(line, number, path):
    cols = line.rstrip("\n").split("\t")
    where = f"{path}:{number}"
    if len(cols) < 3:
        raise ManifestError(f"{where}: expected name, size and kind separated by tabs")
    name, size, kind = cols[0].strip(), _parse_size(cols[1].strip(), where), cols[2].strip()
    options = {}
    for col in cols[3:]:
        if not col.strip():
            continue
        key, sep, value = col.partition("=")
        if not sep:
            raise ManifestError(f"{where}: option '{col}' is not key=value")
        options[key.strip()] = value.strip()
    if not name.endswith(".png"):
        raise ManifestError(f"{where}: picture name '{name}' does not end in .png")
    if ("%d" in name) != ("series" in options):
        raise ManifestError(f"{where}: '{name}' needs both a %d in its name and a series option")
    if "%d" not in name:
        return [Picture(name, size, kind, options, None, number)]
    first, last = _parse_series(options["series"], where)
    return [Picture(name.replace("%d", str(i)), size, kind, options, i, number)
            for i in range(first, last + 1)]


def read_manifest(path):
    """Every picture of the manifest, series expanded, in file order."""
    pictures, seen = [], {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            for pic in _parse_line(line, number, path):
                if pic.name in seen:
                    raise ManifestError(
                        f"{path}:{number}: picture '{pic.name}' already listed on line {seen[pic.name]}")
                seen[pic.name] = number
                pictures.append(pic)
    return pictures
