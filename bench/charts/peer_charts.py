# The peer of bench_charts: the chart export's pages drawn with matplotlib into one PDF, one
# A4-landscape page per row, from rows read out of JSON before the clock starts. Prints the
# seconds from the data loaded to the PDF closed.
#
#   peer_charts.py ROWS.json OUT.pdf

import json
import sys
import time

import matplotlib

matplotlib.use("Agg")
import matplotlib.dates as mdates  # noqa: E402
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402
from matplotlib.backends.backend_pdf import PdfPages  # noqa: E402

with open(sys.argv[1], encoding="utf-8") as source:
    rows = json.load(source)["rows"]

start = time.perf_counter()
figure = plt.figure(figsize=(297 / 25.4, 210 / 25.4))
axes = figure.add_subplot()
with PdfPages(sys.argv[2]) as pdf:
    for row in rows:
        axes.clear()
        axes.set_title(row["title"])
        axes.set_xlabel("t, cек")
        axes.set_ylabel("F, Усилие, Н")
        # The times are seconds of the instrument's clock; matplotlib counts days from 1970.
        days = np.asarray(row["t"], dtype=float) / 86400
        if len(days):
            axes.plot(days, row["f"], color="red")
            # A recording whose readings share one time has no range to fix.
            if row["end"] / 86400 > days[0]:
                axes.set_xlim(days[0], row["end"] / 86400)
        axes.xaxis_date()
        axes.xaxis.set_major_formatter(mdates.DateFormatter("%d.%m.%Y %H:%M:%S"))
        pdf.savefig(figure)
plt.close(figure)
print(time.perf_counter() - start)
