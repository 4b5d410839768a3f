extends Node2D

# The workload of BM_WindowSprites: PEER_SPRITES sprites of six pictures, turned,
# at 0.45 of their size, tinted, in five draw orders; 200 of them moving some
# 50 px a second; 20 texts. Pictures are PNGs at their own size (what importing
# the SVGs makes), from PEER_PICTURES. Prints one JSON line and quits.

const PICTURES = ["icon_cupcake", "icon_bowl", "icon_cart", "icon_truck", "btn_play", "glow"]
const PPU = 72.0  # pixels per unit at 1280 x 720, as the game's view has
const WARM_MS = 1500
const MEASURE_MS = 5000

var movers = []
var velocity = []
var frames = 0
var start_ms = 0
var start_cpu = 0.0
var measuring = false
var sprite_count = 0

func view(x, y):
	return Vector2(640 + x * PPU, 360 - y * PPU)

func cpu_seconds():
	# utime + stime of the whole process, in 100 Hz ticks
	var f = File.new()
	if f.open("/proc/self/stat", File.READ) != OK:
		return 0.0
	var line = f.get_line()
	f.close()
	var rest = line.substr(line.find_last(")") + 2).split(" ")
	return (float(rest[11]) + float(rest[12])) / 100.0

func _ready():
	OS.vsync_enabled = false
	var n = int(OS.get_environment("PEER_SPRITES"))
	if n <= 0:
		n = 500
	var moving = 200
	var dir = OS.get_environment("PEER_PICTURES")
	var textures = []
	for name in PICTURES:
		var img = Image.new()
		if img.load(dir + "/" + name + ".png") != OK:
			push_error("no picture " + name)
			get_tree().quit(1)
			return
		var tex = ImageTexture.new()
		tex.create_from_image(img, Texture.FLAG_FILTER)
		textures.append(tex)
	var sprites = []
	for i in range(n):
		var s = Sprite.new()
		s.texture = textures[i % 6]
		s.position = view((i % 40) * 0.44 - 8.7, ((i / 40) % 25) * 0.4 - 4.8)
		s.rotation_degrees = -float(i * 7 % 360)
		s.scale = Vector2(0.45, 0.45) * PPU / 100.0
		s.z_index = i % 5
		s.modulate = Color(1, 0.9, 0.8, 0.9)
		add_child(s)
		sprites.append(s)
	var step = max(1, n / moving)
	for i in range(moving):
		var k = i * step
		if k >= n:
			break
		movers.append(sprites[k])
		var dx = 40.0 if i % 2 else -40.0
		var dy = 20.0 if i % 3 else -20.0
		velocity.append(Vector2(dx, -dy) * PPU / 60.0)
	var texts = Node2D.new()
	texts.z_index = 9  # over the sprites, as the game's texts are
	add_child(texts)
	for i in range(20):
		var l = Label.new()
		l.text = "Sprinkles for cake number " + str(i)
		l.rect_position = view((i % 5) * 3 - 6, (i / 5) * 2 - 3)
		texts.add_child(l)
	sprite_count = n
	start_ms = OS.get_ticks_msec()

func _process(_delta):
	# The same step every frame as the game's fixed 1/60 s.
	for i in range(movers.size()):
		movers[i].position += velocity[i] / 60.0
	var now = OS.get_ticks_msec()
	if not measuring:
		if now - start_ms >= WARM_MS:
			measuring = true
			start_ms = now
			start_cpu = cpu_seconds()
			frames = 0
		return
	frames += 1
	if now - start_ms >= MEASURE_MS:
		var wall = float(now - start_ms)
		var cpu = (cpu_seconds() - start_cpu) * 1000.0
		print("{\"sprites\":%d,\"ms_per_frame\":%.3f,\"cpu_ms_per_frame\":%.3f,\"frames\":%d}" % [sprite_count, wall / frames, cpu / frames, frames])
		get_tree().quit()
