"""Large files of several ages, duplicates, same-size look-alikes and a deep
tree, for the large-files, duplicates and storage map pages."""

MB = 1_000_000


def generate(home):
    # Large files: blocks reserved, nothing written. Opened at different
    # times, one never.
    large = [
        ("Movies/Férias na praia 2019.mov", 1_250 * MB, 900, 700),
        ("Downloads/debian-12-amd64-DVD-1.iso", 640 * MB, 400, None),
        ("Movies/aniversário da vó.mp4", 180 * MB, 200, 190),
        ("Documents/Backups/fotos antigas.zip", 120 * MB, 30, 25),
        ("Library/Application Support/Máquinas/disco-virtual.img", 520 * MB, 10, 2),
        ("Music/Gravações/ensaio completo.wav", 75 * MB, 5, 1),
        ("Downloads/it's \"big\".tar", 55 * MB, 1, None),
    ]
    for relative, size, modified, opened in large:
        home.allocate(relative, size, modified)
        if opened is not None:
            home.opened(relative, opened)

    # Groups of identical files in several folders; a copy inside a project
    # bundle (a protected place) is never ticked by default. The oldest
    # copy stays.
    photo = home.random.randbytes(3 * MB)
    for relative, age in [("Pictures/2024/IMG_0042.jpg", 300), ("Desktop/IMG_0042.jpg", 40),
                          ("Downloads/IMG_0042 (1).jpg", 10)]:
        home.write(relative, content=photo, age_days=age)
    report = home.random.randbytes(1_500_000)
    for relative, age in [("Documents/Relatório anual.pdf", 120), ("Downloads/Relatório anual (cópia).pdf", 3)]:
        home.write(relative, content=report, age_days=age)
    song = home.random.randbytes(4_200_000)
    for relative, age in [("Music/Álbum/01 - Abertura.mp3", 500), ("Desktop/nova pasta/01 - Abertura.mp3", 60),
                          ("Music/Ensaio.band/Media/01 - Abertura.mp3", 5)]:
        home.write(relative, content=song, age_days=age)
    video = home.random.randbytes(6 * MB)
    for relative, age in [("Movies/clipe.mp4", 80), ("Documents/Projetos/clipe final.mp4", 20)]:
        home.write(relative, content=video, age_days=age)

    # Same size, different content: never a group.
    for relative in ("Documents/planilha-jan.xlsx", "Documents/planilha-fev.xlsx"):
        home.write(relative, 2 * MB, 50)
    # Below 1 MB: never searched.
    small = home.random.randbytes(400_000)
    for relative in ("Desktop/nota.txt", "Documents/nota.txt"):
        home.write(relative, content=small)

    # A deep tree of small files for the map to fold and enter.
    for project in ("loja", "site-da-banda", "tese"):
        for depth in range(1, 9):
            folder = f"Projects/{project}/" + "/".join(f"nivel{n}" for n in range(1, depth + 1))
            for i in range(6):
                home.write(f"{folder}/arquivo{i}.txt", 20_000 + 1_000 * i)
    home.write("Projects/loja/node_modules/.cache/grande.pack", 30 * MB)
