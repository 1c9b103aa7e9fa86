"""Small MP files for the picture checks, in the population model's layout:
the patch lines, the migration block, then one population block a patch
under "Pop. ALL", each line a year's mean and three columns the checks do
not read."""

import os


def write_mp(folder, name, title, patches, years):
    """Writes folder/name, a file titled `title` whose `patches` are
    (name, x, y, f(year) -> population) over `years` years; returns its
    path."""
    lines = [title]
    for i, (patch, x, y, _) in enumerate(patches):
        lines.append("%s,%r,%r,10,Ceiling,1.1,50,0,0,p%d.KCH,0,1," % (patch, x, y, i))
    lines += ["Migration", "TRUE", "0.1,10.0,1.0,50.0",
              "Simulation results 1/2/2026 09:00:00", "1000 replications",
              " Mean  StDev Min Max", "Pop. ALL"]
    lines += ["%s 0 0 0" % sum(p[3](k) for p in patches) for k in range(years)]
    for i, patch in enumerate(patches):
        lines.append("Pop. %d" % (i + 1))
        lines += ["%s 0 0 0" % patch[3](k) for k in range(years)]
    lines += ["Occupancy", "-End of file-"]
    path = os.path.join(folder, name)
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")
    return path
