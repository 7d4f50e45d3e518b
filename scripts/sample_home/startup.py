"""Startup items of this system: services of the user's own (one of them on a
timer, one whose program is gone), a package's service the user switched on,
an autostart entry whose program is a script, one the user switched off and
one whose command line was left with a quote open."""
import os


def _program(home, relative, text):
    full = home.write(relative, content=text.encode())
    os.chmod(full, 0o755)
    return full


def _service(home, name, program, wanted_by="default.target"):
    home.write(f".config/systemd/user/{name}", content=(
        "[Unit]\nDescription=" + name + "\n\n"
        "[Service]\nExecStart=" + program + "\n\n"
        "[Install]\nWantedBy=" + wanted_by + "\n").encode())


def _enable(home, name, target, wanted_by="default.target"):
    home.symlink(f".config/systemd/user/{wanted_by}.wants/{name}", target)


def generate(home):
    sync = _program(home, ".local/bin/sincronia-notas", "#!/bin/sh\nexec sleep infinity\n")
    _service(home, "sincronia-notas.service", sync)
    _enable(home, "sincronia-notas.service", "../sincronia-notas.service")

    backup = _program(home, ".local/bin/backup-fotos", "#!/bin/sh\nexit 0\n")
    home.write(".config/systemd/user/backup-fotos.service",
               content=f"[Service]\nType=oneshot\nExecStart={backup}\n".encode())
    home.write(".config/systemd/user/backup-fotos.timer", content=(
        "[Timer]\nOnCalendar=daily\nPersistent=true\n\n"
        "[Install]\nWantedBy=timers.target\n").encode())
    _enable(home, "backup-fotos.timer", "../backup-fotos.timer", "timers.target")

    # An updater left behind by an application that is gone.
    _service(home, "atualizador-antigo.service", "/opt/AntigoApp/bin/atualizador --daemon")
    _enable(home, "atualizador-antigo.service", "../atualizador-antigo.service")

    # Written by systemctl as it writes it: the package's own file stays
    # where the package put it.
    _enable(home, "dirmngr.service", "/usr/lib/systemd/user/dirmngr.service")

    reminders = _program(home, ".local/bin/lembretes.py",
                         "#!/usr/bin/env python3\nimport time\nwhile True:\n    time.sleep(3600)\n")
    home.write(".config/autostart/lembretes.desktop", content=(
        "[Desktop Entry]\nType=Application\nName=Lembretes\nExec=" + reminders + "\n").encode())

    home.write(".config/autostart/dica-do-dia.desktop", content=(
        "[Desktop Entry]\nType=Application\nName=Dica do dia\nExec=/usr/bin/true\n"
        "X-GNOME-Autostart-enabled=false\n").encode())
    home.write(".config/autostart/painel-velho.desktop", content=(
        "[Desktop Entry]\nType=Application\nName=Painel\nExec=/usr/bin/true --abrir \"painel\n").encode())
