"""Fetches a pinned npm package once into a cache folder and unpacks it there."""

import os
import subprocess
import tarfile
import tempfile
from pathlib import Path


class PackageError(Exception):
    pass


def fetch(name: str, version: str, cache: Path) -> Path:
    """Returns the unpacked package folder, downloading and unpacking it on first use."""
    stem = f"{name.lstrip('@').replace('/', '-')}-{version}"
    folder = cache / stem / "package"
    done = folder.parent / ".unpacked"
    if done.exists():
        return folder
    cache.mkdir(parents=True, exist_ok=True)
    tarball = cache / f"{stem}.tgz"
    if not tarball.exists():
        download(f"{name}@{version}", tarball)
    unpack(tarball, folder.parent)
    done.touch()
    return folder


def download(spec: str, tarball: Path) -> None:
    """npm pack into a scratch folder, then moved into place: a broken download never looks finished."""
    with tempfile.TemporaryDirectory(dir=tarball.parent) as tmp:
        run = subprocess.run(["npm", "pack", spec, "--pack-destination", tmp], capture_output=True, text=True)
        if run.returncode != 0:
            raise PackageError(f"npm pack {spec} failed: {run.stderr.strip()[-400:]}")
        os.replace(Path(tmp) / tarball.name, tarball)


def unpack(tarball: Path, dest: Path) -> None:
    """Unpacks plain files and folders, all inside dest."""
    try:
        with tarfile.open(tarball) as tar:
            members = tar.getmembers()
            root = dest.resolve()
            for m in members:
                if not (m.isfile() or m.isdir()) or root not in (root / m.name).resolve().parents:
                    raise PackageError(f"{tarball}: unexpected entry {m.name}")
            tar.extractall(dest, members)
    except (tarfile.TarError, EOFError) as e:
        tarball.unlink()
        raise PackageError(f"{tarball}: broken package archive, removed ({e})") from e
