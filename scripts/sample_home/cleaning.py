"""Junk in every junk category and what coding agents leave behind."""

OLD = 60  # days: past every junk and conversation cutoff


def generate(home):
    # Application caches, in ~/Library/Caches and in ~/.cache.
    home.write("Library/Caches/com.exemplo.editor/blob-cache.bin", 3_400_000, OLD)
    home.write("Library/Caches/com.exemplo.mapas/tiles/12/3401.png", 900_000, OLD)
    home.write(".cache/mozilla/firefox/perfil/cache2/entries/A1B2C3", 2_200_000, OLD)
    home.write(".cache/thumbnails/large/8f2c.png", 180_000, OLD)
    home.write(".cache/fontconfig/cache-7", 0, OLD)  # an empty file
    home.write(".cache/Navegador Rápido/Cache/data_1", 1_300_000, OLD)  # a space and a non-ASCII letter
    home.write(".cache/it's \"quoted\"/index", 64_000, OLD)
    home.write(".cache/.hidden-cache/state", 40_000, OLD)
    home.symlink(".cache/atalho-para-documentos", "../Documents")

    # Logs.
    home.write("Library/Logs/sincronia.log", 250_000, OLD)
    home.write("Library/Logs/DiagnosticReports/editor-2026-01-03.crash", 48_000, OLD)
    home.write("Library/Application Support/CrashReporter/relatório.plist", 12_000, OLD)

    # Build leftovers.
    home.write("Library/Developer/Xcode/DerivedData/Loja-abc123/Build/Intermediates/loja.o", 4_100_000, OLD)
    home.write("Library/Developer/Xcode/Archives/2025-11-02/Loja.xcarchive/Info.plist", 2_000, OLD)
    home.write("Library/Developer/CoreSimulator/Caches/dyld/sim.cache", 1_600_000, OLD)

    # Developer caches.
    home.write(".npm/_cacache/index-v5/aa/bb/1f3e", 120_000, OLD)
    home.write(".npm/_cacache/content-v2/sha512/9c/4d", 2_600_000, OLD)
    home.write(".cache/pip/http-v2/a/b/c/pacote.whl", 1_100_000, OLD)
    home.write(".cache/yarn/v6/npm-leftpad-1.3.0/package.tgz", 300_000, OLD)
    home.write(".local/share/pnpm/store/v3/files/00/abc", 700_000, OLD)

    # Coding agents.
    for folder in ("debug", "telemetry", "paste-cache", "shell-snapshots", "cache", "downloads", "session-env"):
        home.write(f".claude/{folder}/sessao-antiga-1.txt", 150_000, OLD)
        home.write(f".claude/{folder}/sessao-antiga-2.txt", 90_000, OLD)
    home.write(".claude/bash-commands.log", 60_000)
    home.write(".claude/cost-tracker.log", 8_000)
    home.write(".claude/projects/-home-voce-loja/7d1e.jsonl", 800_000, OLD)
    home.write(".claude/projects/-home-voce-loja/7d1e/anexo.txt", 20_000, OLD)
    home.write(".claude/file-history/4a/antes.py", 30_000, OLD)
    home.write(".claude/settings.json", content=b"{}\n")  # never a trace
    home.write(".claude/CLAUDE.md", content=b"# notas\n")
    for folder in ("tmp", ".tmp", "cache", "shell_snapshots"):
        home.write(f".codex/{folder}/resto.bin", 200_000, OLD)
    home.write(".codex/sessions/2025/11/02/rollout-1.jsonl", 400_000, OLD)
    home.write(".codex/archived_sessions/rollout-0.jsonl", 300_000, OLD)
    home.write(".codex/config.toml", content=b"model = \"x\"\n")
    home.write(".gemini/tmp/execucao/saida.txt", 120_000, OLD)
    home.write(".gemini/rascunho.tmp", 30_000)
    home.write(".npm/_npx/4f2a/node_modules/pacote/index.js", 500_000, OLD)
    home.write(".cache/uv/wheels-v1/pacote.whl", 900_000, OLD)
